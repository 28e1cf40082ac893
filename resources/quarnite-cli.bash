# bash completion for quarnite-cli: the commands, each command's options, the values
# of --kind and --format, folders where a folder is asked for and files everywhere else.

_quarnite_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    local commands="textures export texture-use find-texture palette-use import upgrade-check island render-map palette palettes"
    # The command is the first word after the program's name that is not an option.
    local command="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        -*) ;;
        *)
            command=${COMP_WORDS[i]}
            break
            ;;
        esac
    done
    if [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi
    # "help COMMAND" prints the command's help.
    if [[ $command == help ]]; then
        ((COMP_CWORD == i + 1)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return
    fi

    # The value of an option that takes one.
    case $prev in
    --kind)
        mapfile -t COMPREPLY < <(compgen -W "texture fertility height" -- "$cur")
        return
        ;;
    --tiles | --out)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
        ;;
    --archive | --csv | -o | --output)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return
        ;;
    --highlight)
        mapfile -t COMPREPLY < <(compgen -W "problems" -- "$cur")
        return
        ;;
    --format)
        case $command in
        palette | palettes) mapfile -t COMPREPLY < <(compgen -W "gpl pal act" -- "$cur") ;;
        *) mapfile -t COMPREPLY < <(compgen -W "bmp png" -- "$cur") ;;
        esac
        return
        ;;
    --name | --owner | --tile-size | --mark-colours | --highlight-colour)
        return
        ;;
    find-texture)
        # The groups come first: hexadecimal, or the four problem textures.
        if [[ $cur != -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "problems" -- "$cur")
            return
        fi
        ;;
    esac

    local options=""
    case $command in
    textures | palette-use | upgrade-check) options="--json" ;;
    texture-use) options="--by-island --csv --json" ;;
    find-texture) options="--csv --json" ;;
    export | palettes) options="--format" ;;
    palette) options="--format -o --output" ;;
    import) options="--archive --out --owner --name --format --json" ;;
    island) options="--archive" ;;
    render-map) options="--tiles --kind --tile-size --mark-colours --highlight --highlight-colour -o --output" ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options --help" -- "$cur")
        return
    fi
    # Archives, islands, bitmaps and folders.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -F _quarnite_cli quarnite-cli
