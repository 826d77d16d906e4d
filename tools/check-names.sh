#!/usr/bin/env bash
# Keeps one name per number for the game's states, game modes, event types,
# car states and effects, impact flags, anchors, sprite slots, texts, sounds
# and fonts: states are declared only in game/framework/States.h (game
# modes beside them, event types in game/race/data/EventType.h, a car's states
# and effects in game/race/state/cEntity.h, the impact flags in
# game/race/sim/Impacts.h, the sprite slots, texts, sounds and fonts in
# game/framework/SpriteSlots.h, TextIds.h, SoundIds.h and FontSlots.h),
# every state reaches the state
# machine by name, numbers become states or modes only through the named
# conversions, and anchor numbers come only from the lcdui anchors
# (game/framework/Anchors.h names the game's combinations).
# Grep-level on purpose: each rule names the line it refuses.
#
# Past the rules by form, every constant is held against the catalogues by
# value (`by_value` below): the states, game modes, event types, car states
# and effects, impact flags, anchors, sprite slots, texts, sounds and fonts.
# A constant outside a catalogue whose name is of the catalogue's kind and
# whose value is one the catalogue names is refused, in whatever form it is
# declared (constexpr, static const, an enumerator, a #define), whatever
# its name ends with.
#
# Usage: check-names.sh [tree]. The tree (this repository by default) is a
# git work tree; its tracked and its untracked, not ignored sources are read.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}" || exit 2

status=0
# Prints each `git grep` hit of the pattern in the paths that follow it
# (comment lines left out) as a refusal that says why.
refuse() {
    local why=$1 pattern=$2
    shift 2
    local hits
    hits=$(git grep --untracked -nE "$pattern" -- "$@" | grep -vE '^[^:]+:[0-9]+:\s*//')
    if [ -n "$hits" ]; then
        while IFS= read -r hit; do
            echo "name check: $hit: $why" >&2
        done <<<"$hits"
        status=1
    fi
}

code=('game/*.h' 'game/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp' 'fuzz/*.h' 'fuzz/*.cpp'
    'tools/*.h' 'tools/*.cpp')
outside_states=("${code[@]}" ':!game/framework/States.h')

# A name that reads as a state (a state, a screen, a menu, a question, the
# flyover or the countdown) given a number of the states' range, as a
# constant or as an enumerator.
state_name='[A-Za-z]*(State|Screen|Menu|Question|Flyover|Countdown)'
state_number='-?([0-9]|[1-3][0-9]|4[0-6])'
# The LZMA decoder numbers its own state machine.
refuse "a state number is declared outside game/framework/States.h; name it there (enum class State)" \
    "constexpr[^=(]*\bk${state_name}\s*=\s*${state_number}\s*;" "${outside_states[@]}" ':!game/data/Lzma.cpp'
refuse "a state number is declared outside game/framework/States.h; name it there (enum class State)" \
    "^\s*k?${state_name}\s*=\s*${state_number}\s*,?\s*(//.*)?$" "${outside_states[@]}"
refuse "a state number is declared outside game/framework/States.h; name it there (enum class State)" \
    "\benum\b[^{]*\{.*\bk?${state_name}\s*=\s*${state_number}\b" "${outside_states[@]}"
refuse "the state enum is declared again outside game/framework/States.h" \
    '\benum\s+(class\s+|struct\s+)?State\s*(:|\{|$)' "${outside_states[@]}"

# The state machine takes states by name.
refuse "a bare number is passed as a state; pass a State" \
    '\b(pushState|requestState|backToState|setStateHandler|stateHandler)\s*\(\s*-?[0-9]' "${code[@]}"
refuse "a bare number is passed as the state after loading; pass a State" \
    '\b(setLoadingTarget|startLoading)\s*\([^,()]*,\s*-?[0-9]+\s*\)' "${code[@]}"

# Numbers become states, modes and event types only at the named
# conversions, and the game itself never converts a number it wrote down.
refuse "a cast to a state, a game mode or an event type; convert with stateFromNumber, gameModeFromNumber or eventTypeFromNumber" \
    'static_cast<\s*(game::)?(State|GameMode|EventType)\s*>' "${code[@]}" \
    ':!game/framework/States.h' ':!game/race/data/EventType.h'
refuse "a written-down number is converted to a state, a game mode or an event type; use its name" \
    '\b(stateFromNumber|gameModeFromNumber|eventTypeFromNumber)\s*\(\s*-?[0-9]+\s*\)' 'game/*.h' 'game/*.cpp'
refuse "a game mode is declared outside game/framework/States.h; use GameMode" \
    "constexpr[^=(]*\bk[A-Za-z]*(GameMode|Guided?Mode|RaceMode)\s*=\s*[0-6]\s*;" \
    "${outside_states[@]}"
refuse "an event type is declared outside game/race/data/EventType.h; use EventType" \
    "constexpr[^=(]*\bk[A-Za-z]*EventType\s*=\s*-?[0-9]+\s*;" "${code[@]}"

# A car's state word, its effect and the impact flags are named once, beside
# the car and the impacts.
car_values=(':!game/race/state/cEntity.h' ':!game/race/sim/Impacts.h')
car_state_number='(1|4|32|64|128|256|512|1024|2048|4096|16384)'
refuse "a car state or effect is declared outside game/race/state/cEntity.h; use CarState or CarEffect" \
    "constexpr[^=(]*\bk[A-Za-z]*(State|Effect)[A-Za-z]*\s*=\s*${car_state_number}\s*;" \
    "${outside_states[@]}" "${car_values[@]}"
refuse "an impact flag is declared outside game/race/sim/Impacts.h; use ImpactFlag" \
    "constexpr[^=(]*\bkImpact[A-Za-z]*\s*=\s*-?[0-9]+\s*;" "${code[@]}" "${car_values[@]}"
refuse "the car state, car effect or impact flag type is declared again outside its header" \
    '\benum\s+(class\s+|struct\s+)?(CarState|CarEffect|ImpactFlag)\s*(:|\{|;|$)' "${code[@]}" "${car_values[@]}"
refuse "a number is cast to a car state, a car effect or impact flags; use their names" \
    'static_cast<\s*(game::)?(CarState|CarEffect|ImpactFlag)\s*>' "${code[@]}" "${car_values[@]}"

# Anchors are the lcdui anchors; the game's combinations are named once.
refuse "an anchor number is declared again; use the Graphics anchors or game/framework/Anchors.h" \
    'constexpr[^=(]*\bk[A-Za-z]*(Anchor(Top|Bottom|Left|Right|Centre|Center|HCent|VCent|Base)|HCent(er|re)|VCent(er|re)|TopLeft|Baseline)[A-Za-z0-9]*\s*=\s*[0-9]' \
    'game/*.h' 'game/*.cpp'

# By value. A catalogue is found by the declaration that opens it, so a
# header may move; its values are the literals, the names it defined before
# and the lcdui anchors its entries are made of, joined with | or +. The
# kinds are words of a name: a name with none of them is not of the kind.
# Names of a count, a size, a place or an index end in a word of
# `quantity` (or start with Max or Min) and are left out, unless they end in
# a word of the kind.
catalogues=(
    "states|enum class State\b|State|State|Screen|Question|Select|Flyover|Countdown"
    "game modes|enum class GameMode\b|GameMode|GameMode|RaceMode|GuidedMode|GuideMode"
    "event types|enum class EventType\b|EventType|EventType"
    "car states|enum class CarState\b|CarState|CarState|Strike|NoContact|Ghost|Slowed|Swapped|Hindered|Shield|Nitro|KnockedOut"
    "car effects|enum class CarEffect\b|CarEffect|CarEffect|Weave|Shake|Spin|KnockOut"
    "impact flags|enum class ImpactFlag\b|ImpactFlag|Impact"
    "anchors|kAnchorTopLeft =|*|Anchor|HCent(er|re)|VCent(er|re)|Baseline"
    "sprite slots|enum SpriteSlot\b|*|Sprite"
    "texts|enum TextId\b|*|Text"
    "sounds|enum SoundId\b|*|Sound|Music|Jingle"
    "fonts|enum FontSlot\b|*|Font"
)
quantity='(Count|Counts|Length|Size|Width|Height|Entry|Entries|Field|Row|Rows|Frame|Frames|Palette|Ms|Time|Shift|Bits|Mask|Flags|Priority|Lines|Limit|Layer|Pack|Capacity|Step|Steps|Top|Bottom|Rise|Inset|Gap|Margin|Item|Items|Answer|Batches|Sheets|Requests|Type|Kind|Box|Coins)'
# The LZMA decoder numbers its own state machine.
# The frame catalogues beside the sprite slots name frames of a slot, not
# slots or texts.
by_value_exceptions=(':!game/data/Lzma.cpp' ':!game/framework/*Frames.h')
by_value() {
    local catalogue_files=() specs=() spec label opener block kinds file
    local graphics
    graphics=$(git grep --untracked -lE 'static constexpr std::int32_t HCENTER =' -- 'platform/*.h' | head -1)
    for spec in "${catalogues[@]}"; do
        IFS='|' read -r label opener block kinds <<<"$spec"
        kinds=${spec#"$label|$opener|$block|"}
        file=$(git grep --untracked -lE "$opener" -- 'game/*.h' | head -1)
        if [ -z "$file" ]; then
            echo "name check: the catalogue of $label ($opener) is not found" >&2
            status=1
            continue
        fi
        catalogue_files+=(":!$file")
        specs+=("$label|$file|$opener|$block|$kinds")
    done
    [ ${#specs[@]} -gt 0 ] || return
    local literal='-?(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*'
    local hits
    hits=$(git grep --untracked -nE "(\b(k[A-Z][A-Za-z0-9_]*|[A-Z][A-Z0-9_]*[A-Z0-9])\s*=\s*[^=;,}]*[,;}]|#\s*define\s+[A-Za-z_][A-Za-z0-9_]*\s+\(?$literal\)?\s*$)" \
        -- "${code[@]}" "${catalogue_files[@]}" "${by_value_exceptions[@]}" | grep -vE '^[^:]+:[0-9]+:\s*//')
    local refusals
    refusals=$({
        printf '%s\n' "${specs[@]}" | sed 's/^/SPEC|/'
        [ -n "$graphics" ] && grep -hE 'static constexpr std::int32_t [A-Z]+ = [0-9]+;' "$graphics" | sed 's/^/GRAPHICS|/'
        for spec in "${specs[@]}"; do
            IFS='|' read -r label file opener block kinds <<<"$spec"
            # A declaration that goes on past its line is read as one line.
            awk -v label="$label" -v opener="${opener//\\b/([^A-Za-z0-9_]|\$)}" -v block="$block" '
                held != "" { $0 = held " " $0; held = "" }
                /(=|\|)[ \t]*$/ { held = $0; next }
                block == "*" { print "CAT|" label "|" $0; next }
                $0 ~ opener { inside = 1; next }
                inside && /^};/ { inside = 0 }
                inside { print "CAT|" label "|" $0 }' "$file"
        done
        [ -n "$hits" ] && sed 's/^/HIT|/' <<<"$hits"
    } | awk -v quantity="$quantity" '
        function hexValue(text,   i, digit, value) {
            value = 0
            text = tolower(text)
            for (i = 3; i <= length(text); ++i) {
                digit = index("0123456789abcdef", substr(text, i, 1)) - 1
                if (digit < 0)
                    return ""
                value = value * 16 + digit
            }
            return value
        }
        # The value of a literal, a name of `known` (the lcdui anchors, and in
        # a catalogue its own names), or such terms joined with | or +; ""
        # when it is anything else. A constant outside the catalogues that is
        # made of the names of one is no second declaration.
        function evaluate(expr,   terms, n, i, term, sums, m, j, part, value, total, result, sign) {
            gsub(/[ \t()]/, "", expr)
            sub(/^(static_cast<[^>]*>)/, "", expr)
            if (expr == "")
                return ""
            n = split(expr, terms, "|")
            result = 0
            for (i = 1; i <= n; ++i) {
                m = split(terms[i], sums, "+")
                total = 0
                for (j = 1; j <= m; ++j) {
                    part = sums[j]
                    sign = 1
                    if (part ~ /^-/) {
                        sign = -1
                        part = substr(part, 2)
                    }
                    sub(/[uUlL]+$/, "", part)
                    sub(/^.*::/, "", part)
                    if (part ~ /^0[xX][0-9a-fA-F]+$/)
                        value = hexValue(part)
                    else if (part ~ /^[0-9]+$/)
                        value = part + 0
                    else if (part in known)
                        value = known[part]
                    else
                        return ""
                    total += sign * value
                }
                result = n > 1 ? or32(result, total) : total
            }
            return result
        }
        function or32(a, b,   bit, out) {
            out = 0
            for (bit = 1; bit <= 1073741824 && (a > 0 || b > 0); bit *= 2) {
                if (a % 2 == 1 || b % 2 == 1)
                    out += bit
                a = int(a / 2)
                b = int(b / 2)
            }
            return out
        }
        # Every "name = value" of a line, the name first.
        # Every name counts in a catalogue (`anyName`), elsewhere only a
        # constant or a macro name.
        function declarations(line, names, values, anyName,   n, rest, name, expr, member) {
            n = 0
            if (match(line, /#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+/)) {
                rest = substr(line, RSTART + RLENGTH)
                name = substr(line, RSTART, RLENGTH)
                sub(/#[ \t]*define[ \t]+/, "", name)
                gsub(/[ \t]/, "", name)
                names[++n] = name
                values[n] = rest
                return n
            }
            rest = line
            while (match(rest, /[A-Za-z_][A-Za-z0-9_]*[ \t]*=[^=;,}]*/)) {
                expr = substr(rest, RSTART, RLENGTH)
                # A member set through an object (`config().USE_LZMA = 1`, a
                # configuration switch a test turns on) declares nothing.
                member = RSTART > 1 && substr(rest, RSTART - 1, 1) ~ /[.>]/
                rest = substr(rest, RSTART + RLENGTH)
                name = expr
                sub(/[ \t]*=.*/, "", name)
                sub(/^[^=]*=/, "", expr)
                if (member)
                    continue
                if (anyName || name ~ /^(k[A-Z]|[A-Z][A-Z0-9_]*[A-Z0-9]$)/) {
                    names[++n] = name
                    values[n] = expr
                }
            }
            return n
        }
        # A bit is a quantity beside a state, not beside a car state or an
        # impact, which are bits themselves.
        function ofKind(name, kinds, label,   bare, words, n, i) {
            bare = name
            sub(/^k/, "", bare)
            # The words of a macro are read as those of a constant name.
            if (bare ~ /^[A-Z][A-Z0-9_]*$/) {
                n = split(tolower(bare), words, "_")
                bare = ""
                for (i = 1; i <= n; ++i)
                    bare = bare toupper(substr(words[i], 1, 1)) substr(words[i], 2)
            }
            if (bare ~ ("(" kinds ")[0-9]*$"))
                return 1
            if (bare ~ ("(" quantity ")[0-9]*$") || bare ~ /^(Max|Min)[A-Z]/ || (label == "states" && bare ~ /Bit$/))
                return 0
            return bare ~ ("(" kinds ")")
        }
        BEGIN { FS = "|" }
        $1 == "SPEC" {
            kindsOf[$2] = substr($0, length($1 $2 $3 $4 $5) + 6)
            fileOf[$2] = $3
            labels[++labelCount] = $2
            next
        }
        $1 == "GRAPHICS" {
            line = $0
            sub(/.*std::int32_t /, "", line)
            split(line, part, " = ")
            sub(/;.*/, "", part[2])
            known[part[1]] = part[2] + 0
            graphics[part[1]] = part[2] + 0
            anchorValue[part[2] + 0] = "Graphics::" part[1]
            next
        }
        $1 == "CAT" {
            label = $2
            line = substr($0, length($1 $2) + 3)
            sub(/\/\/.*/, "", line)
            n = declarations(line, names, values, 1)
            for (i = 1; i <= n; ++i) {
                value = evaluate(values[i])
                if (value == "")
                    continue
                known[names[i]] = value
                if (value == 0 && label ~ /^(car|impact)/)
                    continue
                if (!((label, value) in named))
                    named[label, value] = names[i]
            }
            next
        }
        $1 == "HIT" {
            if (!reset) {
                for (name in known)
                    delete known[name]
                for (name in graphics)
                    known[name] = graphics[name]
                reset = 1
            }
            hit = substr($0, 5)
            match(hit, /^[^:]+:[0-9]+:/)
            where = substr(hit, 1, RLENGTH - 1)
            line = substr(hit, RLENGTH + 1)
            sub(/\/\/.*/, "", line)
            n = declarations(line, names, values, 0)
            for (i = 1; i <= n; ++i) {
                value = evaluate(values[i])
                if (value == "")
                    continue
                for (l = 1; l <= labelCount; ++l) {
                    label = labels[l]
                    isAnchor = label == "anchors" && (value in anchorValue)
                    if (!ofKind(names[i], kindsOf[label], label) || !(((label, value) in named) || isAnchor))
                        continue
                    print "name check: " where ": " names[i] " = " value " repeats " \
                        (((label, value) in named) ? named[label, value] : anchorValue[value]) \
                        " of the " label " (" fileOf[label] "); use that name"
                }
            }
        }') || {
        echo "name check: the check by value could not run" >&2
        status=1
    }
    if [ -n "$refusals" ]; then
        echo "$refusals" >&2
        status=1
    fi
}
by_value

exit $status
