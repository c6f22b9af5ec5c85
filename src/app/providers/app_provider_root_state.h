/*
 * Read-only adapter that answers RootState's questions from an AppProvider. Nothing is cached, so
 * each getter returns what the provider holds at that moment.
 */
#pragma once

#include "providers/app_provider.h"
#include "zelk_books_app.h"

namespace zelk {

// The root's view of the application state.
class AppProviderRootState final : public RootState {
 public:
  explicit AppProviderRootState(AppProvider& state, QObject* parent = nullptr) : RootState(parent), state_(state) {
    // Signal to signal: a change in the provider is passed on as this object's own, so listeners
    // need only know RootState.
    connect(&state_, &AppProvider::changed, this, &RootState::changed);
  }
  bool isLoading() const override { return state_.isLoading(); }
  QString getSetting(const QString& key, const QString& defaultValue = {}) const override {
    return state_.getSetting(key, defaultValue);
  }
  bool isPasscodeEnabled() const override { return state_.isPasscodeEnabled(); }
  bool isPasscodeUnlocked() const override { return state_.isPasscodeUnlocked(); }
  bool requiresSignIn() const override { return state_.requiresSignIn(); }

 private:
  AppProvider& state_;
};

}  // namespace zelk
