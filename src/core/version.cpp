// Placeholder translation unit so the game library always has a source.
namespace game { const char* gameName() { return "Swatch Dash"; } }
