#pragma once
// The program's name and version as the command line shows them.
namespace app {

class AppVersion {
 public:
  static const char* name();     // "swatch-dash"
  static const char* version();  // "0.1"
};

}  // namespace app
