// Tarvik's own rules for behaviours of known Mac malware. Each rule names what it looks for in
// its description; "family" is given only where the behaviour is the well-documented mark of
// one family.

rule tarvik_macos_encrypted_script_payload
{
    meta:
        description = "Shell script that decrypts a payload embedded in itself with openssl and runs it, as Shlayer installers do"
        family = "Shlayer"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $shell = "#!/bin/" ascii
        $dec1 = "openssl enc -aes-256-cbc -d" ascii
        $dec2 = "openssl enc -base64 -d -aes-256-cbc" ascii
        $dec3 = "openssl enc -d -aes-256-cbc" ascii
        $self1 = "tail -c" ascii
        $self2 = "$0" ascii
        $run1 = "| sh" ascii
        $run2 = "| bash" ascii
        $run3 = "eval" ascii
    condition:
        $shell at 0 and filesize < 2MB and any of ($dec*) and any of ($self*) and any of ($run*)
}

rule tarvik_macos_fake_password_dialog
{
    meta:
        description = "Script that shows its own dialog asking for the login password with a hidden answer, as macOS stealers do"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $osa = "osascript" ascii wide
        $dialog = "display dialog" ascii wide nocase
        $hidden = "with hidden answer" ascii wide nocase
        $pass = "password" ascii wide nocase
    condition:
        filesize < 20MB and all of them
}

rule tarvik_macos_keychain_and_browser_theft
{
    meta:
        description = "Program or script that dumps the keychain and reads browsers' saved logins, the mark of macOS stealers"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $k1 = "security dump-keychain" ascii wide
        $k2 = "login.keychain-db" ascii wide
        $k3 = "find-generic-password -ga" ascii wide
        $b1 = "/Google/Chrome/" ascii wide
        $b2 = "/BraveSoftware/Brave-Browser/" ascii wide
        $b3 = "/Firefox/Profiles" ascii wide
        $d1 = "Login Data" ascii wide
        $d2 = "Cookies" ascii wide
        $d3 = "logins.json" ascii wide
    condition:
        filesize < 50MB and any of ($k*) and any of ($b*) and 2 of ($d*)
}

rule tarvik_macos_reverse_shell
{
    meta:
        description = "Script that connects a shell to a remote computer"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $tcp1 = /(ba)?sh -i >& ?\/dev\/tcp\// ascii
        $tcp2 = "0>&1" ascii
        $py1 = "import socket,subprocess,os" ascii
        $py2 = "os.dup2(s.fileno(),0)" ascii
        $nc = /nc (-[a-z]+ )*-e \/bin\/(ba)?sh/ ascii
    condition:
        filesize < 5MB and (($tcp1 and $tcp2) or ($py1 and $py2) or $nc)
}

rule tarvik_macos_gatekeeper_bypass_dropper
{
    meta:
        description = "Script that downloads a program, strips its quarantine mark and starts it, so Gatekeeper never checks it"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $get1 = "curl " ascii
        $get2 = "wget " ascii
        $strip1 = "xattr -d com.apple.quarantine" ascii
        $strip2 = "xattr -c" ascii
        $strip3 = "xattr -rd com.apple.quarantine" ascii
        $exec1 = "chmod +x" ascii
        $exec2 = "chmod 755" ascii
        $exec3 = "chmod 777" ascii
        $open = "open -a" ascii
    condition:
        filesize < 2MB and any of ($get*) and any of ($strip*) and (any of ($exec*) or $open)
}

rule tarvik_macos_hidden_launch_agent
{
    meta:
        description = "Launch agent or daemon that starts a program kept in a hidden folder, a common way macOS malware stays"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $plist = "<plist" ascii
        $run = "<key>RunAtLoad</key>" ascii
        $hidden1 = /<string>\/Users\/[^<\/]+\/\.[^<\/]+\// ascii
        $hidden2 = /<string>\/Users\/Shared\/\.[^<\/]+/ ascii
        $hidden3 = /<string>\/Library\/\.[^<\/]+/ ascii
        $hidden4 = /<string>~\/\.[^<\/]+\// ascii
    condition:
        $plist in (0..256) and filesize < 256KB and $run and any of ($hidden*)
}

rule tarvik_macos_coin_miner
{
    meta:
        description = "Cryptocurrency miner that connects to a mining pool"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $pool1 = "stratum+tcp://" ascii wide
        $pool2 = "stratum+ssl://" ascii wide
        $m1 = "xmrig" ascii wide nocase
        $m2 = "--donate-level" ascii wide
        $m3 = "randomx" ascii wide nocase
    condition:
        filesize < 50MB and any of ($pool*) and any of ($m*)
}

rule tarvik_macos_ransom_note_strings
{
    meta:
        description = "Program that encrypts files and leaves the ransom note READ_ME_NOW.txt, as EvilQuest does"
        family = "EvilQuest"
        author = "Tarvik"
        tarvik_source = "tarvik"
    strings:
        $note = "READ_ME_NOW" ascii wide
        $mark = ".encrypted" ascii wide
        $btc = "bitcoin" ascii wide nocase
    condition:
        filesize < 50MB and $note and ($mark or $btc)
}
