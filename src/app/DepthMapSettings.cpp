/*
 * Reads and writes the depth map's choices under the "DepthMap/" keys of the user settings,
 * checking the loaded order and sound speed before they are used.
 */
#include "app/DepthMapSettings.h"

#include "platform/Text.h"
#include "platform/UserSettings.h"

namespace {

constexpr const char* kOrderKey = "DepthMap/Order";
constexpr const char* kTideKey = "DepthMap/TideFile";
constexpr const char* kSoundSpeedKey = "DepthMap/SoundSpeed";

}  // namespace

DepthMapChoices LoadDepthMapChoices()
{
    const QSettings store = UserSettings();
    const DepthMapChoices defaults;
    DepthMapChoices choices;
    choices.order = FromQt(store.value(QString::fromLatin1(kOrderKey), ToQt(defaults.order)).toString());
    choices.tideFile = FromQt(store.value(QString::fromLatin1(kTideKey)).toString());
    choices.soundSpeed = FromQt(store.value(QString::fromLatin1(kSoundSpeedKey)).toString());
    // The order is checked alone, against otherwise default choices, so only a fault in the order
    // itself throws it out.
    DepthMapChoices orderOnly = defaults;
    orderOnly.order = choices.order;
    if (!DepthMapChoicesProblem(orderOnly).empty())
        choices.order = defaults.order;
    // A sound speed text that does not read becomes empty; the tide file path is kept unchecked.
    if (!ReadSoundSpeedText(choices.soundSpeed).problem.empty())
        choices.soundSpeed.clear();
    return choices;
}

void StoreDepthMapChoices(const DepthMapChoices& choices)
{
    QSettings store = UserSettings();
    store.setValue(QString::fromLatin1(kOrderKey), ToQt(choices.order));
    store.setValue(QString::fromLatin1(kTideKey), ToQt(choices.tideFile));
    store.setValue(QString::fromLatin1(kSoundSpeedKey), ToQt(choices.soundSpeed));
    // Flushed at once, so the choices survive a crash.
    store.sync();
}
