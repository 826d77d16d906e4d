#!/usr/bin/env bash
# The files of a folder compile together, several to a compiler run
# (cmake/VorlaxTargets.cmake, VORLAX_BATCH), so a name private to one file
# (in an unnamed namespace, or `static`) must not be defined by another file
# of its folder in the same namespace, privately or not: where the two definitions differ in
# their parameters, the batch would compile and a call would silently reach
# the other file's function. The same holds for the headers a batch reads:
# every header that a file of the folder includes, directly or through other
# headers, is read by the whole batch, so what such a header defines with
# internal linkage (`static`, an unnamed namespace, or a namespace-scope
# `const` or `constexpr` variable that is not `inline`) and what it defines
# publicly beside a file's private name count as that file's neighbours' too.
# Folders of a library built UNBATCHED are left out. Grep-level on purpose: it
# reads the lines clang-format writes (a namespace opens with `namespace X {`
# and closes with `} // namespace X`) and names each clash with its files
# (a header by its path).
#
# Usage: check-batches.sh [tree]. The tree (this repository by default) is a
# git work tree; its tracked and its untracked, not ignored sources are read.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

unbatched=$(git grep -lE 'vorlax_library\([a-z_]+ .*UNBATCHED' -- '*CMakeLists.txt' | xargs -rn1 dirname)
mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' |
    grep -E '^(host|runtime|classlib|platform|game|tools|tests)/')

# "folder header" for every header that a .cpp of the folder reads: the
# quoted includes (paths from the source root) followed through the headers.
folder_headers=$(
    { printf 'source %s\n' "${sources[@]}"; printf '%s\0' "${sources[@]}" | xargs -0 grep -H '^#include "' |
        sed 's/^\([^:]*\):#include "\([^"]*\)".*/\1 \2/'; } | awk '
        $1 == "source" { known[$2] = 1; next }
        { includes[$1] = includes[$1] " " $2 }
        END {
            for (file in known) {
                if (file !~ /\.cpp$/) continue
                folder = file; sub(/\/[^\/]*$/, "", folder)
                n = split(includes[file], queue, " "); head = 1
                while (head <= n) {
                    h = queue[head++]
                    if (!(h in known) || ((folder, h) in done)) continue
                    done[folder, h] = 1; print folder, h
                    m = split(includes[h], more, " ")
                    for (i = 1; i <= m; i++) queue[++n] = more[i]
                }
            }
        }' | sort -u
)

status=0
while IFS= read -r folder; do
    skip=0
    for root in $unbatched; do
        case "$folder/" in "$root"/*) skip=1 ;; esac
    done
    [ "$skip" -eq 1 ] && continue
    headers=$(awk -v f="$folder" '$1 == f { print $2 }' <<<"$folder_headers")
    # shellcheck disable=SC2086
    clashes=$(awk '
        FNR == 1 {
            depth = 0; file = FILENAME; header = (file ~ /\.h$/)
            if (!header) sub(".*/", "", file)
        }
        /^namespace [A-Za-z0-9_:]* ?\{/ {
            name = $2; if (name == "{") name = ""
            stack[++depth] = name; next
        }
        /^\} \/\/ namespace/ { if (depth > 0) depth--; next }
        {
            private = ($0 ~ /^static /); ns = ""
            for (i = 1; i <= depth; i++) { if (stack[i] == "") private = 1; else ns = ns stack[i] "::" }
            name = ""
            if (match($0, /^(static |inline |constexpr |\[\[[a-z_:]+\]\] )*[A-Za-z_][A-Za-z0-9_:<>*&, ]*[ *&]+[A-Za-z_][A-Za-z0-9_]*\(/) && $0 !~ /;[ ]*$/) {
                name = substr($0, 1, RLENGTH - 1); sub(/.*[ *&]/, "", name)
            } else if (match($0, /^(static )?(inline )?(constexpr|const) [^=(]*[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])* *[={]/)) {
                name = substr($0, 1, RLENGTH); sub(/(\[[^]]*\])* *[={]$/, "", name); sub(/.*[^A-Za-z0-9_]/, "", name)
                # A header variable of internal linkage: each file that reads
                # the header has its own, as with a private one.
                if (header && $0 !~ /^(static )?inline /) private = 1
            } else if (match($0, /^(struct|class|enum class|enum|union) [A-Za-z_][A-Za-z0-9_]*/) && $0 !~ /;[ ]*$/) {
                name = substr($0, 1, RLENGTH); sub(/.* /, "", name)
            }
            if (name == "" || name ~ /:/) next
            key = ns name
            # A public name counts where some file also has it as a private one.
            if (private) privateIn[key] = 1
            if (!((key, file) in seen)) { seen[key, file] = 1; files[key] = files[key] " " file; count[key]++ }
        }
        END { for (key in count) if (count[key] > 1 && (key in privateIn)) print key ":" files[key] }
    ' "$folder"/*.cpp $headers)
    if [ -n "$clashes" ]; then
        while IFS= read -r clash; do
            echo "batch check: $folder: $clash: a name private to a file is defined by another file of its folder too" >&2
        done <<<"$clashes"
        status=1
    fi
done < <(printf '%s\n' "${sources[@]}" | grep '\.cpp$' | xargs -rn1 dirname | sort -u)
exit $status
