#pragma once
// Receives the user's answer to the tracking-authorization prompt (iPhone). Exactly one of the
// four is called per request.
namespace engine {

class TrackingAuthorizationListener {
 public:
  virtual ~TrackingAuthorizationListener() = default;
  virtual void onNotDetermined() = 0;
  virtual void onRestricted() = 0;
  virtual void onDenied() = 0;
  virtual void onAuthorized() = 0;
};

enum class TrackingAuthorization { NotDetermined, Restricted, Denied, Authorized };

}  // namespace engine
