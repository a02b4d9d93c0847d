/*
 * Connects timers, sound and input to the application base through two plain function pointers
 * that it installs as the per-frame and per-event hooks.
 */
#include "eng/engFrameServices.h"

#include "eng/engGameApp.h"
#include "eng/engInput.h"
#include "eng/engSound.h"
#include "eng/engTimer.h"

void engRunFrameServices(float dt)
{
    engTimerManager::Instance()->Update(dt);
    engSoundManager::Instance()->Update();
    engInput::Instance()->Update();
}

void engRunEventService(const EngineEvent& event)
{
    engInput::Instance()->Handle(event);
}

void engInstallFrameServices()
{
    engGameApp::SetFrameServices(&engRunFrameServices);
    engGameApp::SetEventService(&engRunEventService);
}
