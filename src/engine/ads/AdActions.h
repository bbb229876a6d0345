#pragma once
// Script actions of the advertising SDK stand-in:
//   ad watched|closed|failed   how the next shown video ends (Watched plays it to its reward)
//   ad show                    loads a video of its own and shows it once loaded (to look at the page)

namespace engine {
class Script;
}

namespace engine::ads {

class MobileAds;

void defineAdActions(Script& script, MobileAds& sdk);

}  // namespace engine::ads
