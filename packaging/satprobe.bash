# bash completion for satprobe: its commands and each command's options, read from the program's
# own --help when a word is completed, so they always match the installed program. A value is
# completed from the choices the usage line offers (--parity none|odd), as a file for the options
# whose value is a FILE, as a device for --port, and not at all otherwise.

# The words of satprobe's help that `$1` (empty for the program, else a command) lists as options,
# one per line as "--name VALUE" or "--name" for a flag.
_comp_satprobe_options() {
    local line
    "$_comp_satprobe_program" ${1:+"$1"} --help 2>/dev/null | while IFS= read -r line; do
        [[ $line =~ ^\ +(-[a-zA-Z],\ )?(--[a-z0-9-]+)(\ ([^ ]+))? ]] || continue
        printf '%s %s\n' "${BASH_REMATCH[2]}" "${BASH_REMATCH[4]}"
    done
}

_comp_satprobe() {
    local cur prev words cword
    _init_completion || return
    local _comp_satprobe_program=${words[0]}

    local command="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$(_comp_satprobe_options "" | cut -d' ' -f1)" -- "$cur"))
        else
            local commands
            commands=$("$_comp_satprobe_program" --help 2>/dev/null |
                awk '/^Commands:/ {on = 1; next} on && /^$/ {exit} on {print $1}')
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options value
    options=$(_comp_satprobe_options "$command")
    if [[ $prev == --* ]]; then
        value=$(awk -v o="$prev" '$1 == o {print $2}' <<<"$options")
        if [[ -n $value ]]; then
            local choices
            choices=$("$_comp_satprobe_program" "$command" --help 2>/dev/null |
                grep -o -- "$prev [a-z0-9]*|[a-z0-9|]*" | head -n 1 | cut -d' ' -f2 | tr '|' ' ')
            if [[ -n $choices ]]; then
                COMPREPLY=($(compgen -W "$choices" -- "$cur"))
            elif [[ $value == FILE ]]; then
                _filedir
            elif [[ $value == DEVICE* ]]; then
                COMPREPLY=($(compgen -f -- "${cur:-/dev/tty}"))
            fi
            return
        fi
    fi
    COMPREPLY=($(compgen -W "$(cut -d' ' -f1 <<<"$options")" -- "$cur"))
}

complete -F _comp_satprobe satprobe
