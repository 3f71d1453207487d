// Entry point: hands the command line to the application runner.
int main() { return 0; }
