/*
 * Builds a readable text of the record, one labelled line per value.
 */
#include "game/settings/SettingsSaveData.hpp"

#include "engine/platform/Culture.hpp"

namespace {

std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

std::string SettingsSaveData::ToString() const {
    using engine::Culture::FormatFloat;
    // Each entry brings its own leading line break. Numbers follow the culture, so a decimal comma
    // may appear and the text is unsuited to parsing back.
    return "SettingsSaveData:\n- BGMVolume: " + FormatFloat(BGMVolume) +
           "\n- SFXVolume: " + FormatFloat(SFXVolume) + "\n- Sensitivity: " + FormatFloat(sensitivity) +
           "\n- Resolution: " + FormatFloat(resolution) + "\n- DrawDistance: " + FormatFloat(drawDistance) +
           "\n- Shadow: " + Bool(shadow) + "\n- ShowFPS: " + Bool(showFps) +
           "\n- ShowPost: " + Bool(showPost);
}
