#pragma once
// The analytics SDK as the game sees it.
#include "platform/services/tracking_authorization_listener.h"

namespace engine {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void initialize() = 0;
  // Asks the user (iPhone) whether the app may track; the answer goes to `listener`. The listener
  // must outlive the answer: see the backend for when it comes.
  virtual void requestTrackingAuthorization(TrackingAuthorizationListener& listener) = 0;
};

}  // namespace engine
