#pragma once

#include "services/prefs/preference_store.h"

#include <QHash>

// Preferences held in memory, each write done at once: what a reader finds stored, without a file.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    QCoro::Task<void> open() override { co_return; }
    std::optional<Value> value(const QString& key) const override
    {
        const auto it = m_values.constFind(key);
        return it == m_values.cend() ? std::nullopt : std::optional<Value>(*it);
    }
    QFuture<void> set(const QString& key, Value value) override
    {
        m_values.insert(key, std::move(value));
        return QtFuture::makeReadyFuture();
    }
    QFuture<void> remove(const QString& key) override
    {
        m_values.remove(key);
        return QtFuture::makeReadyFuture();
    }
    // Memory keeps nothing of a removed value.
    QFuture<void> erase(const QString& key) override { return remove(key); }
    QFuture<void> flush() override { return QtFuture::makeReadyFuture(); }

private:
    QHash<QString, Value> m_values;
};
