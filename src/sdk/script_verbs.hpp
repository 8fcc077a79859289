// The --script verbs that play the simulated SDKs' side:
//
//   F ads video-ready true|false     a rewarded video is (not) ready
//   F ads video-reward               the video was watched to its end
//   F ads video-fail                 the video failed to show
//   F ads video-close                the video was closed before its end
//   F ads offerwall-available true|false
//   F ads credit {"credits": "25", "totalCredits": "140"}
//                                    an offerwall credit report, keys and texts as given
//   F services sign-in ok|fail       how the next sign-in to the game service ends
#pragma once

#include "engine/script/script.hpp"

namespace sdk {

[[nodiscard]] engine::script::ScriptVerbs scriptVerbs();

}  // namespace sdk
