/*
 * Declares an empty list model class and three empty plain classes.
 */
#pragma once

#include <QAbstractListModel>

class StationModel : public QAbstractListModel { };

class StationsListModel { };

class SettingsPageViewModel { };

class SleepRules { };
