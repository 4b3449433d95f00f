/*
 * Creates the four service managers in a fixed order and passes each the settings it needs. Being
 * offline only adds a log line; the managers are created all the same.
 */
#include "services/service_managers.h"

#include <memory>

#include "engine/log.h"
#include "foundation/managers.h"
#include "services/analytics_reporter.h"
#include "services/desktop_ads_sdk.h"
#include "services/ironsource_controller.h"
#include "services/parvex_analytics.h"
#include "services/parvex_remote_config.h"

namespace corvane {

void AddServiceManagers(engine::Engine& engine, const ServicesSettings& settings) {
  if (!settings.online()) {
    engine::Log::Info(
        "Online services are off (no services_host in the settings): the cached remote "
        "configuration applies and analytics events stay on this machine");
  }
  // Only three fields are set, so the message limit and the repeat window keep their defaults of
  // 32 and 10 seconds.
  AnalyticsSettings analytics;
  analytics.url = settings.analytics_url;
  analytics.credential = settings.analytics_credential;
  analytics.https = settings.https;
  CreateManager<ParvexAnalytics>(engine, analytics);
  CreateManager<AnalyticsReporter>(engine);
  CreateManager<ParvexRemoteConfig>(engine, settings.remote_config_url, settings.https);
  // The controller is handed ownership of the ad provider.
  CreateManager<IronsourceController>(engine,
                                      std::make_unique<DesktopAdsSdk>(engine, settings.ads));
}

}  // namespace corvane
