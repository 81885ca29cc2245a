#pragma once
// An older settings record that nothing creates or reads any more; kept with its text form.
#include <string>

struct SettingsSaveData {
    float BGMVolume = 0;
    float SFXVolume = 0;
    float sensitivity = 0;
    float resolution = 0;
    float drawDistance = 0;
    bool shadow = false;
    bool showFps = false;
    bool showPost = false;
    int indexGrapich = 0;
    int indexLocalized = 0;

    virtual ~SettingsSaveData() = default;
    // "SettingsSaveData:" and one "- Name: value" line per field but the two indices, numbers in
    // the device's culture, booleans as True or False; no line break after the last line.
    virtual std::string ToString() const;
};
