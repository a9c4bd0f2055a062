// Tarvik's trait rules: what a script does, not which malware it is. Each rule's "tarvik_trait"
// names the kind of reason it yields; its earliest pattern match places the line.

rule trait_fetches_and_runs
{
    meta:
        tarvik_trait = "fetchesAndRuns"
    strings:
        $pipe = /(curl|wget)[^\n|]{1,400}\| ?(ba|z)?sh\b/
        $save = /(curl|wget)[^\n]{1,400}(-o|-O|--output) [^\n]{1,400}\n[^\n]{0,400}chmod \+x/
    condition:
        any of them
}

rule trait_decodes_and_runs
{
    meta:
        tarvik_trait = "decodesAndRuns"
    strings:
        $b64pipe = /base64 (-d|-D|--decode)[^\n|]{0,200}\| ?(ba|z)?sh\b/
        $evalb64 = /eval[^\n]{0,40}base64 (-d|-D|--decode)/
        $python = /exec\((base64\.b64decode|codecs\.decode)\(/
        $osa = /osascript -e[^\n]{0,200}base64/
    condition:
        any of them
}

rule trait_asks_for_password
{
    meta:
        tarvik_trait = "asksForPassword"
    strings:
        $dialog = /display dialog[^\n]{0,400}with hidden answer/ nocase
    condition:
        $dialog
}

rule trait_reads_password_stores
{
    meta:
        tarvik_trait = "readsPasswordStores"
    strings:
        $keychain = "login.keychain-db"
        $dump = "security dump-keychain"
        $chrome = "Google/Chrome/Default/Login Data"
        $firefox = "logins.json"
        $cookies = "Cookies.binarycookies"
    condition:
        any of them
}

rule trait_reads_saved_password
{
    meta:
        tarvik_trait = "readsSavedPassword"
    strings:
        $find = /security find-(generic|internet)-password[^\n]{0,200} -w/
    condition:
        $find
}

rule trait_installs_startup
{
    meta:
        tarvik_trait = "installsStartup"
    strings:
        $agents = /Library\/Launch(Agents|Daemons)\/[^\n]{0,200}\.plist/
        $load = /launchctl (load|bootstrap)/
        $cron = /crontab (-l|-)/
        $login = "login item" nocase
    condition:
        ($agents and $load) or $cron or $login
}

rule trait_weakens_checks
{
    meta:
        tarvik_trait = "weakensChecks"
    strings:
        $quarantine = /xattr -[rcd]{1,3}[^\n]{0,40}com\.apple\.quarantine/
        $spctl = /spctl (--master-disable|--global-disable)/
        $csr = "csrutil disable"
        $firewall = /socketfilterfw --setglobalstate off/
    condition:
        any of them
}

rule trait_remote_shell
{
    meta:
        tarvik_trait = "remoteShell"
    strings:
        $devtcp = /\/dev\/tcp\/[0-9a-zA-Z.\-]{1,100}\/[0-9]{1,5}/
        $nc = /\bnc [^\n]{0,100}-e \/bin\/(ba|z)?sh/
        $socat = /socat [^\n]{0,200}exec:/
        $python = "pty.spawn("
    condition:
        any of them
}

rule trait_watches_you
{
    meta:
        tarvik_trait = "watchesYou"
    strings:
        $screen = /screencapture -[a-zA-Z]{0,10}x/
        $camera = "imagesnap"
        $video = /ffmpeg[^\n]{0,100}-f avfoundation/
        $keys = "CGEventTapCreate"
    condition:
        any of them
}

rule trait_hides_files
{
    meta:
        tarvik_trait = "hidesFiles"
    strings:
        $chflags = /chflags (-R )?hidden/
        $setfile = /SetFile -a [A-Za-z]{0,4}V/
    condition:
        any of them
}

rule trait_uses_network
{
    meta:
        tarvik_trait = "usesNetwork"
    strings:
        $web = /(curl|wget|nc|ncat|ftp) [^\n]{0,200}(https?|ftp):\/\//
    condition:
        $web
}

rule trait_changes_own_job
{
    meta:
        tarvik_trait = "changesOwnJob"
    strings:
        $stop = /launchctl (unload|remove|bootout)/
    condition:
        $stop
}

rule trait_runs_built_code
{
    meta:
        tarvik_trait = "runsBuiltCode"
    strings:
        $evalvar = /\beval "?\$[({a-zA-Z_]/
        $python = /\bexec\(compile\(/
    condition:
        any of them
}
