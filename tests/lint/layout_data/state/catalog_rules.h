/*
 * Declares one query that takes nothing and answers yes or no.
 */
#pragma once

namespace CatalogRules {
bool isFresh();
}
