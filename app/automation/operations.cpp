/*
 * Fills the server's operation table by calling each family's register function in turn; the
 * AutomationServer constructor runs it, so the table is filled before the socket starts to listen.
 */
#include "automation/operations.h"

void registerOperations(AutomationServer& server)
{
    registerPlaybackOperations(server);
    registerCatalogOperations(server);
    registerShellOperations(server);
    registerScheduleOperations(server);
    registerListenerOperations(server);
    registerChatOperations(server);
    registerDesktopOperations(server);
    registerOwnStationOperations(server);
    registerRecordingOperations(server);
    registerUpdateOperations(server);
    registerSettingsOperations(server);
    registerSoundOperations(server);
    registerDirectoryOperations(server);
    registerSongOperations(server);
    registerTimeshiftOperations(server);
}
