#pragma once

#include "core/settings/SaverSetting.h"

namespace websaver {

// What the show needs of the music.
class ShowMusic {
public:
    virtual ~ShowMusic() = default;
    virtual void StartBackgroundMusic(const TSaverSetting& settings) = 0;
    virtual void ClearMusic() = 0;
    virtual void StopMusic() = 0;
};

} // namespace websaver
