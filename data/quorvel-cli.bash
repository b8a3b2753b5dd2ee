# bash completion for quorvel-cli: its commands, their options, --package names and files by
# extension. The commands and options are read from the tool's own help, so they never drift.

_quorvel_cli_commands() {
    "$1" --help 2>/dev/null | awk '/^Commands:/ { on = 1; next } /^[^ ]/ { on = 0 }
        on && /^  [a-z]/ { print $1 }' | sort -u
}

# The second words of a command that has them ("item add", "year edit").
_quorvel_cli_actions() {
    "$1" --help 2>/dev/null | awk -v cmd="$2" '/^Commands:/ { on = 1; next } /^[^ ]/ { on = 0 }
        on && /^  [a-z]/ && $1 == cmd && $2 ~ /^[a-z|]+$/ { n = split($2, a, "|"); for (i = 1; i <= n; i++) print a[i] }' |
        sort -u
}

_quorvel_cli_options() {
    { "$1" "$2" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*'; echo --help; } | sort -u
}

# Files with one of the extensions (a|b|c), and folders to walk into.
_quorvel_cli_files() {
    local cur=$1 pattern=$2 f
    compopt -o filenames 2>/dev/null
    while IFS= read -r f; do
        if [[ -d $f ]]; then
            COMPREPLY+=("$f")
        elif [[ -z $pattern ]] || [[ ${f,,} =~ \.($pattern)$ ]]; then
            COMPREPLY+=("$f")
        fi
    done < <(compgen -f -- "$cur")
}

_quorvel_cli() {
    local cur prev tool=${COMP_WORDS[0]}
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_CWORD:+${COMP_WORDS[COMP_CWORD-1]}}
    COMPREPLY=()
    local forecast='cfa|cfs|cfb|cff'

    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$(_quorvel_cli_commands "$tool") --help --version" -- "$cur")
        return 0
    fi
    local command=${COMP_WORDS[1]}
    local actions
    actions=$(_quorvel_cli_actions "$tool" "$command")
    if ((COMP_CWORD == 2)) && [[ -n $actions ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$actions" -- "$cur")
        return 0
    fi

    case $prev in
        --package)
            local name
            while IFS= read -r name; do
                if [[ ${name,,} == "${cur,,}"* ]]; then COMPREPLY+=("$(printf '%q' "$name")"); fi
            done < <("$tool" packages 2>/dev/null)
            return 0
            ;;
        --edition)
            mapfile -t COMPREPLY < <(compgen -W "adv std bas" -- "$cur")
            return 0
            ;;
        --matchings)
            _quorvel_cli_files "$cur" csv
            return 0
            ;;
        --ledger)
            _quorvel_cli_files "$cur" ""
            return 0
            ;;
        --copy)
            mapfile -t COMPREPLY < <(compgen -W "blank expected actual" -- "$cur")
            return 0
            ;;
        --views | --scenarios | --companies | --years)
            mapfile -t COMPREPLY < <(compgen -W "all current" -- "$cur")
            return 0
            ;;
        --mode)
            mapfile -t COMPREPLY < <(compgen -W "amount income prev-expected prev-actual" -- "$cur")
            return 0
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_quorvel_cli_options "$tool" "$command")" -- "$cur")
        return 0
    fi
    # An option that takes a value other than these: nothing to offer.
    if [[ $prev == --* ]] && "$tool" "$command" --help 2>/dev/null |
        grep -q -- "$prev [A-Z]"; then
        return 0
    fi
    # The positional files: the input by its kind, the output of export, pdf and build.
    local positional=0 i
    for ((i = 2; i < COMP_CWORD; i++)); do
        [[ ${COMP_WORDS[i]} == -* ]] && continue
        [[ ${COMP_WORDS[i-1]} == --* ]] && "$tool" "$command" --help 2>/dev/null |
            grep -q -- "${COMP_WORDS[i-1]} [A-Z]" && continue
        ((positional++))
    done
    [[ -n $actions ]] && ((positional--))
    case $command:$positional in
        export:1) _quorvel_cli_files "$cur" xlsx ;;
        pdf:1) _quorvel_cli_files "$cur" pdf ;;
        build:0) _quorvel_cli_files "$cur" json ;;
        ledgers:*) _quorvel_cli_files "$cur" "" ;;
        *) _quorvel_cli_files "$cur" "$forecast" ;;
    esac
    return 0
}

complete -F _quorvel_cli quorvel-cli
