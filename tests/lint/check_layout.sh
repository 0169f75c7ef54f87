#!/usr/bin/env bash
# The tree's own rules, checked over app/: no folder holds more than MAX_FILES (25) files (its sources.cmake and
# README.md aside), and class names say what a class is: *ListModel only for item models, *ViewModel
# for per-view objects of the screens, *Rules for QML singletons (C++-only rules are namespaces).
set -uo pipefail
app=${1:?usage: check_layout.sh APP_DIR [MAX_FILES]}
max=${2:-25}
status=0
fail() { echo "$1"; status=1; }

while IFS= read -r dir; do
    count=$(find "$dir" -maxdepth 1 -type f ! -name sources.cmake ! -name README.md | wc -l)
    ((count > max)) && fail "${dir#$app/}: $count files; group them into feature folders"
done < <(find "$app" -type d ! -path '*/assets*')

model_base='(QAbstract(Item|List|Table)Model|Q[A-Za-z]*ProxyModel)'
while IFS= read -r header; do
    rel=${header#$app/}
    while IFS= read -r line; do
        name=$(sed -E 's/^class ([A-Za-z0-9_]+).*/\1/' <<<"$line")
        if grep -Eq ": *public $model_base\b" <<<"$line"; then
            [[ $name == *ListModel ]] || fail "$rel: $name is an item model; its name ends in ListModel"
        elif [[ $name == *ListModel ]]; then
            fail "$rel: $name is no item model; only item models end in ListModel"
        elif [[ $name == *ViewModel ]]; then
            [[ $rel == screens/* ]] || fail "$rel: $name is a view model outside screens/"
        elif [[ $name == *Model ]]; then
            fail "$rel: $name: a model is a *ListModel or a *ViewModel"
        elif [[ $name == *Rules ]]; then
            grep -q 'QML_SINGLETON' "$header" || fail "$rel: $name: rules that only C++ uses are a namespace"
        fi
    done < <(grep -E '^class [A-Za-z0-9_]+( final)? *(:|\{)' "$header")
done < <(find "$app" -name '*.h')
exit $status
