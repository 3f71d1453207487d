// Placeholder translation unit so the app library always has a source.
namespace app { const char* appName() { return "swatch-dash"; } }
