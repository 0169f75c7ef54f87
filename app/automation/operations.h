#pragma once

class AutomationServer;

// The operations that `call` runs. Each family registers its own in its file (operations_*.cpp); a new
// family adds a register function here and one call in registerOperations.
void registerOperations(AutomationServer& server);

void registerPlaybackOperations(AutomationServer& server);
void registerCatalogOperations(AutomationServer& server);
void registerShellOperations(AutomationServer& server);
void registerScheduleOperations(AutomationServer& server);
void registerListenerOperations(AutomationServer& server);
void registerChatOperations(AutomationServer& server);
void registerDesktopOperations(AutomationServer& server);
void registerOwnStationOperations(AutomationServer& server);
void registerRecordingOperations(AutomationServer& server);
void registerUpdateOperations(AutomationServer& server);
void registerSettingsOperations(AutomationServer& server);
void registerSoundOperations(AutomationServer& server);
void registerDirectoryOperations(AutomationServer& server);
void registerSongOperations(AutomationServer& server);
void registerTimeshiftOperations(AutomationServer& server);
