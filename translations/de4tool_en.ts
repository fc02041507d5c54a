<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="uk">
<context>
    <name>Words</name>
    <message>
        <source>%1: %2: рядка %3 немає (у таблиці їх %4).
</source>
        <translation>%1: %2: there is no row %3 (the table has %4).
</translation>
    </message>
    <message>
        <source>%1: %2: у таблиці немає стовпця &quot;label&quot;.
</source>
        <translation>%1: %2: the table has no column &quot;label&quot;.
</translation>
    </message>
    <message>
        <source>%1: %2: жоден рядок не має мітки «%3».
</source>
        <translation>%1: %2: no row has the label &apos;%3&apos;.
</translation>
    </message>
    <message>
        <source>порт не відкрився</source>
        <translation>the port did not open</translation>
    </message>
    <message>
        <source>радіостанція не відповіла на команду</source>
        <translation>the station did not answer a command</translation>
    </message>
    <message>
        <source>радіостанція відповіла на команду іншим байтом</source>
        <translation>the station answered a command with another byte</translation>
    </message>
    <message>
        <source>блок A пам&apos;яті не надійшов</source>
        <translation>block A of the memory did not come</translation>
    </message>
    <message>
        <source>блок B пам&apos;яті не надійшов</source>
        <translation>block B of the memory did not come</translation>
    </message>
    <message>
        <source>у зчитаній пам&apos;яті хибна контрольна сума</source>
        <translation>the memory read has a wrong checksum</translation>
    </message>
    <message>
        <source>образ не весь дійшов до лінії (байти відхилено, пристрій зник)</source>
        <translation>the image did not all reach the line (bytes refused, the device gone)</translation>
    </message>
    <message>
        <source>обмін скасовано</source>
        <translation>the exchange was cancelled</translation>
    </message>
    <message>
        <source>%1 (%2) — той самий файл, що й %3 (%4): його було б переписано</source>
        <translation>%1 (%2) is the same file as %3 (%4): it would be written over</translation>
    </message>
    <message>
        <source>журнал</source>
        <translation>the journal</translation>
    </message>
    <message>
        <source>Код завершення:
</source>
        <translation>Exit status:
</translation>
    </message>
    <message>
        <source>A і B однакові</source>
        <translation>A and B are identical</translation>
    </message>
    <message>
        <source>вони різняться</source>
        <translation>they differ</translation>
    </message>
    <message>
        <source>командний рядок хибний</source>
        <translation>the command line was wrong</translation>
    </message>
    <message>
        <source>файл або радіостанцію не вдалося прочитати</source>
        <translation>a file or the station could not be read</translation>
    </message>
    <message>
        <source>завдання виконано</source>
        <translation>the job succeeded</translation>
    </message>
    <message>
        <source>лінію не вдалося обслужити, файл пам&apos;яті або трасу не прочитано,</source>
        <translation>the line could not be served, the memory file or the trace not read,</translation>
    </message>
    <message>
        <source>або відтворення зійшло зі своєї траси чи спинилося до її кінця (повідомлення каже чому)</source>
        <translation>or a replay went off its trace or stopped before its end (the message says why)</translation>
    </message>
    <message>
        <source>нічого не запрограмовано: журнал не вдалося прочитати або він не знає образу мітки на той час, резервної копії за ним немає чи вона інша, або вміст радіостанції не вдалося зберегти (повідомлення каже чому)</source>
        <translation>nothing was programmed: the journal could not be read or knows no image of the label then, the backup behind it is missing or differs, or what the station held could not be kept (the message says why)</translation>
    </message>
    <message>
        <source>файл не вдалося прочитати або записати (повідомлення каже чому)</source>
        <translation>a file could not be read or written (the message says why)</translation>
    </message>
    <message>
        <source>зворотне читання знайшло не ті значення, що надіслано</source>
        <translation>the read-back found other values than were sent</translation>
    </message>
    <message>
        <source>--verify: рядок не називає попереднього, у файлі або на сервері (повідомлення називає його)</source>
        <translation>--verify: a line does not name the one before it, in the file or on the server (the message names it)</translation>
    </message>
    <message>
        <source>картку записано, але образ рядка журналу не збігається із записаним SHA-256 (картка каже це червоним)</source>
        <translation>the card was written, but the journal line&apos;s image does not match its recorded SHA-256 (the card says so in red)</translation>
    </message>
    <message>
        <source>надруковане не вдалося записати (стандартний вивід)</source>
        <translation>what it printed could not be written (standard output)</translation>
    </message>
    <message>
        <source>Показати цю довідку.</source>
        <translation>Show this help.</translation>
    </message>
    <message>
        <source>Послідовний порт радіостанції: COM1, COM3, \\.\COM12 (їх перелічує de4tool ports).</source>
        <translation>The station&apos;s serial port: COM1, COM3, \\.\COM12 (de4tool ports lists them).</translation>
    </message>
    <message>
        <source>Послідовний порт радіостанції: /dev/ttyUSB0, /dev/serial/by-id/..., лінія віртуальної радіостанції або com1/com2 для /dev/ttyS0, /dev/ttyS1.</source>
        <translation>The station&apos;s serial port: /dev/ttyUSB0, /dev/serial/by-id/..., a virtual station&apos;s link, or com1/com2 for /dev/ttyS0, /dev/ttyS1.</translation>
    </message>
    <message>
        <source>ПРИСТРІЙ</source>
        <translation>DEVICE</translation>
    </message>
    <message>
        <source>Показати обмін на стандартному виводі помилок для людей: рядок на байт або блок, з мілісекундами від початку.</source>
        <translation>Show the exchange on standard error for people to read, one line per byte or block, with milliseconds since the start.</translation>
    </message>
    <message>
        <source>Записати обмін у ФАЙЛ як трасу лінії (JSON Lines, кожен байт із часом у мікросекундах), щоб зберегти або надіслати; `de4tool simulate --replay ФАЙЛ` відтворює її.</source>
        <translation>Record the exchange in FILE as a wire trace (JSON Lines, every byte with its time in microseconds) to keep or send in; `de4tool simulate --replay FILE` plays it back.</translation>
    </message>
    <message>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
    <message>
        <source>Лишити пароль радіостанції в трасах. Без цього --trace і --trace-file показують його три байти як 00, а ChecksumA — без того, що вони містили.</source>
        <translation>Keep the station&apos;s password in the traces. Without it --trace and --trace-file show its three bytes as 00 and ChecksumA less what they held.</translation>
    </message>
    <message>
        <source>--trace-file потребує назви файлу</source>
        <translation>--trace-file needs a file name</translation>
    </message>
    <message>
        <source>--trace-secrets іде разом із --trace або --trace-file</source>
        <translation>--trace-secrets goes with --trace or --trace-file</translation>
    </message>
    <message>
        <source>--trace-secrets іде разом із --trace-file</source>
        <translation>--trace-secrets goes with --trace-file</translation>
    </message>
    <message>
        <source>ТЕКСТ</source>
        <translation>TEXT</translation>
    </message>
    <message>
        <source>невідомий параметр «%1»</source>
        <translation>Unknown option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>бракує значення після «%1»</source>
        <translation>Missing value after &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>зайве значення після «%1»</source>
        <translation>Unexpected value after &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>
Параметри:
</source>
        <translation>
Options:
</translation>
    </message>
    <message>
        <source>
Аргументи:
</source>
        <translation>
Arguments:
</translation>
    </message>
    <message>
        <source>%1 задано більше одного разу</source>
        <translation>%1 given more than once</translation>
    </message>
    <message>
        <source>%1 потребує значення</source>
        <translation>%1 needs a value</translation>
    </message>
    <message>
        <source>зайвий аргумент «%1»</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>по одному файлу за раз</source>
        <translation>one file at a time</translation>
    </message>
    <message>
        <source>картка радіостанції у PDF для друку (ДЖЕРЕЛО: ФАЙЛ.dat, station:ПРИСТРІЙ або journal:ID; -o ФАЙЛ.pdf)</source>
        <translation>a station&apos;s card as a printable PDF (SOURCE: FILE.dat, station:DEVICE or journal:ID; -o FILE.pdf)</translation>
    </message>
    <message>
        <source>перевірити послідовний порт, систему й кабель: чому радіостанція не відповідає</source>
        <translation>check the serial port, the system and the cable: why the station does not answer</translation>
    </message>
    <message>
        <source>записати аркуші файлів .dat однією таблицею CSV (-o)</source>
        <translation>write the sheets of .dat files as one CSV table (-o)</translation>
    </message>
    <message>
        <source>запрограмувати радіостанції за планом, через один порт або кілька водночас (--port, --base, --wait, --dry-run, --report)</source>
        <translation>program the stations of a plan, over one port or several at once (--port, --base, --wait, --dry-run, --report)</translation>
    </message>
    <message>
        <source>зробити файл .dat з одного рядка таблиці CSV (--row, --label, -o)</source>
        <translation>make a .dat file of one row of a CSV table (--row, --label, -o)</translation>
    </message>
    <message>
        <source>журнал кожного обміну (--since, --label, --device, --user, --bench, --json)</source>
        <translation>the journal of every exchange (--since, --label, --device, --user, --bench, --json)</translation>
    </message>
    <message>
        <source>перелічити послідовні порти й пристрої, які відкривають com1 і com2</source>
        <translation>list the serial ports, and the devices com1 and com2 open</translation>
    </message>
    <message>
        <source>запрограмувати радіостанцію файлом .dat, спершу зберігши її вміст, а потім перевіривши (--port)</source>
        <translation>program a station with a .dat file, backed up first and verified after (--port)</translation>
    </message>
    <message>
        <source>зчитати пам&apos;ять радіостанції у файл .dat (--port, -o, --band)</source>
        <translation>read a station&apos;s memory into a .dat file (--port, -o, --band)</translation>
    </message>
    <message>
        <source>запрограмувати радіостанцію образом, який її мітка мала в певний час, з журналу (--at, --port)</source>
        <translation>program a station with the image its label held at a time, from the journal (--at, --port)</translation>
    </message>
    <message>
        <source>надрукувати аркуш параметрів із файлу .dat (--bytes: його 31 байт)</source>
        <translation>print the parameter sheet a .dat file holds (--bytes: its 31 bytes)</translation>
    </message>
    <message>
        <source>грати радіостанцію на pty або послідовному порту, для тестів і навчання</source>
        <translation>play a station on a pty or a serial port, for tests and training</translation>
    </message>
    <message>
        <source>Використання: de4tool [--lang en|uk] КОМАНДА [ПАРАМЕТРИ]
Супутник de4prog для командного рядка: програматор радіостанцій DE-4/ZE-4.

Команди:
</source>
        <translation>Usage: de4tool [--lang en|uk] COMMAND [OPTIONS]
The command-line companion of de4prog, the DE-4/ZE-4 station programmer.

Commands:
</translation>
    </message>
    <message>
        <source>program, restore: зворотне читання знайшло не ті значення, що надіслано;</source>
        <translation>program, restore: the read-back found other values than were sent;</translation>
    </message>
    <message>
        <source>diff: файл або радіостанцію не вдалося прочитати;</source>
        <translation>diff: a file or the station could not be read;</translation>
    </message>
    <message>
        <source>journal --verify: рядок не називає попереднього;</source>
        <translation>journal --verify: a line does not name the one before it;</translation>
    </message>
    <message>
        <source>card: записано, але образ рядка журналу не збігається зі своїм SHA-256</source>
        <translation>card: written, but its journal line&apos;s image fails its SHA-256</translation>
    </message>
    <message>
        <source>
`de4tool КОМАНДА --help` описує команду та її параметри.
--lang en|uk: мова текстів (без нього англійська, коли її обрано в LC_ALL, LC_MESSAGES або LANG, інакше українська).

</source>
        <translation>
`de4tool COMMAND --help` describes a command and its options.
--lang en|uk: the language of the texts (without it English when LC_ALL, LC_MESSAGES or LANG asks for it, else Ukrainian).

</translation>
    </message>
    <message>
        <source>de4tool: невідома команда «%1»
</source>
        <translation>de4tool: unknown command &apos;%1&apos;
</translation>
    </message>
    <message>
        <source>de4tool: --lang бере en або uk
</source>
        <translation>de4tool: --lang takes en or uk
</translation>
    </message>
    <message>
        <source>de4tool: стандартний вивід не вдалося записати%1
</source>
        <translation>de4tool: standard output could not be written%1
</translation>
    </message>
    <message>
        <source>Перевіряю %1:
</source>
        <translation>Checking %1:
</translation>
    </message>
    <message>
        <source>Перевіряю %1 (com1; інший назвіть через --port):
</source>
        <translation>Checking %1 (com1; name another with --port):
</translation>
    </message>
    <message>
        <source>Усі перевірки, що стосуються цього, пройдено.
</source>
        <translation>Every check that applies passed.
</translation>
    </message>
    <message>
        <source>Перевірка не пройшла: зробіть те, що сказано під нею, і запустіть de4tool doctor знову.
</source>
        <translation>A check failed: do what it says under it, then run de4tool doctor again.
</translation>
    </message>
    <message>
        <source>Перевіряє послідовний порт і друкує рядок на кожну перевірку: гаразд, ПОМИЛКА або н/з
(не стосується цього випадку, і чому), а під кожною помилкою — одне, що треба зробити.
Перевірки:
  пристрій      пристрій є (якщо ні — які послідовні пристрої є)
  доступ        цей користувач може його відкрити (його права й група)
  зайнятість    жоден інший процес не відкрив і не заблокував його
  brltty        правила udev програми brltty не забирають поширених USB-послідовних чипів
  ModemManager  ModemManager, що випробовує нові послідовні адаптери, не працює
  лінія         драйвер бере 4800 бод, перевірку на парність, 8 біт даних, 1 стоповий
                біт і читає їх назад (у псевдотерміналу таких налаштувань немає)
  петля         з --loopback: надіслані байти повертаються без змін і вчасно
  радіостанція  з --station: радіостанція повторює 0x2A (це нічого в ній не змінює);
                друкується час відповіді
--trace-file записує те, що надсилають і отримують --loopback і --station.</source>
        <translation>Checks the serial port and prints one line per check: passed, FAILED or n/a (does
not apply here, and why), and under every failure the one thing to do. The checks:
  device        the device is there (if not, which serial devices are)
  access        this user may open it (its mode and group)
  in use        no other process has it open or locked
  brltty        brltty&apos;s udev rules do not claim common USB serial chips
  ModemManager  ModemManager, which probes new serial adapters, is not running
  line          the driver takes 4800 baud, even parity, 8 data bits, 1 stop bit
                and reads them back (a pseudo-terminal has no such settings)
  loopback      with --loopback: bytes sent come back unchanged and in time
  station       with --station: the station echoes 0x2A (which changes nothing in
                it); the reply time is printed
--trace-file records what --loopback and --station send and receive.</translation>
    </message>
    <message>
        <source> Типово: пристрій com1.</source>
        <translation> Default: com1&apos;s device.</translation>
    </message>
    <message>
        <source>Прийом і передачу з&apos;єднано перемичкою на дальньому кінці кабелю: перевірити, що байти повертаються.</source>
        <translation>Receive and transmit are joined by a jumper at the cable&apos;s far end: check that bytes come back.</translation>
    </message>
    <message>
        <source>Радіостанція на лінії: надіслати 0x2A і чекати її відлуння.</source>
        <translation>A station is on the line: send 0x2A and expect its echo.</translation>
    </message>
    <message>
        <source>Натомість надрукувати один об&apos;єкт JSON: &quot;device&quot;, &quot;ok&quot; і &quot;checks&quot; (у кожної name, outcome: passed, failed або not-applicable, finding і remedy; тексти українською в будь-якій мові).</source>
        <translation>Print one JSON object instead: &quot;device&quot;, &quot;ok&quot; and &quot;checks&quot; (each with name, outcome: passed, failed or not-applicable, finding and remedy).</translation>
    </message>
    <message>
        <source>Використання: %1 [--port ПРИСТРІЙ] [--loopback] [--station] [--json]
              [--trace-file ФАЙЛ [--trace-secrets]]
</source>
        <translation>Usage: %1 [--port DEVICE] [--loopback] [--station] [--json]
       [--trace-file FILE [--trace-secrets]]
</translation>
    </message>
    <message>
        <source>
Код завершення 1 означає, що перевірка, яка стосується цього випадку, не пройшла.
</source>
        <translation>
Exit status 1 means that a check that applies failed.
</translation>
    </message>
    <message>
        <source>--trace-file записує те, що надсилають --loopback і --station: задайте одне з них</source>
        <translation>--trace-file records what --loopback and --station send: give one of them</translation>
    </message>
    <message>
        <source>%1 дорівнює %2, а сума блока %3 — %4</source>
        <translation>%1 is %2 where block %3 sums to %4</translation>
    </message>
    <message>
        <source>він довший за %1 байт</source>
        <translation>it is longer than %1 bytes</translation>
    </message>
    <message>
        <source>його байт діапазону %1, ні %2 (УКХ), ні %3 (КХ)</source>
        <translation>its band byte is %1, neither %2 (VHF) nor %3 (HF)</translation>
    </message>
    <message>
        <source>не такий файл параметрів, який зберігає de4prog: </source>
        <translation>not a parameter file as de4prog saves one: </translation>
    </message>
    <message>
        <source>; --force бере його все одно.
</source>
        <translation>; --force takes it all the same.
</translation>
    </message>
    <message>
        <source>; --force: узято все одно.
</source>
        <translation>; --force: taken all the same.
</translation>
    </message>
    <message>
        <source>Однакові.
</source>
        <translation>Identical.
</translation>
    </message>
    <message>
        <source>поле</source>
        <translation>field</translation>
    </message>
    <message>
        <source>%1 (байт %2)</source>
        <translation>%1 (byte %2)</translation>
    </message>
    <message>
        <source>1 поле різниться.
</source>
        <translation>1 field differs.
</translation>
    </message>
    <message>
        <source>Полів, що різняться: %1.
</source>
        <translation>%1 fields differ.
</translation>
    </message>
    <message>
        <source>Показати цифри пароля.</source>
        <translation>Show the password&apos;s digits.</translation>
    </message>
    <message>
        <source>Натомість надрукувати один об&apos;єкт JSON: обидва аркуші за ключами полів і відмінності.</source>
        <translation>Print one JSON object instead: both sheets by field key, and the differences.</translation>
    </message>
    <message>
        <source>Використання: %1 A B [--show-password] [--json]
</source>
        <translation>Usage: %1 A B [--show-password] [--json]
</translation>
    </message>
    <message>
        <source>потрібні два записи, A і B</source>
        <translation>two records are needed, A and B</translation>
    </message>
    <message>
        <source>station: потребує пристрою</source>
        <translation>station: needs a device</translation>
    </message>
    <message>
        <source>; порівняно так, як його завантажує de4prog.
</source>
        <translation>; compared as de4prog loads it.
</translation>
    </message>
    <message>
        <source>Робить файл .dat з одного рядка таблиці аркушів CSV (як її пише `de4tool export` або
зберігає електронна таблиця: &quot;,&quot; або &quot;;&quot;, мітка порядку байтів, лапки, CRLF, порожні
рядки й рядки коментарів &quot;#&quot;; UTF-8 або Windows-1251, коли це не UTF-8). Стовпці —
це ключі полів; &quot;file&quot; і &quot;label&quot; пропускаються, будь-який інший стовпець — помилка.
Рядок лягає на порожній аркуш і зберігається так, як зберігає &quot;ЗАПИС&quot;; порожня
клітинка лишається порожньою. Рядок, у якому менше клітинок, ніж у заголовку, або
значення, яке перевірки діапазонів аркуша стерли б, — помилка, що називає свій рядок
(і стовпець, і що дозволено), і тоді жодного файлу не записано.</source>
        <translation>Makes a .dat file of one row of a CSV table of sheets (as `de4tool export` writes
it, or a spreadsheet saves it: &quot;,&quot; or &quot;;&quot;, a byte-order mark, quotes, CRLF, blank
and &quot;#&quot; comment lines; UTF-8, or Windows-1251 when it is not UTF-8). The columns
are the field keys; &quot;file&quot; and &quot;label&quot; are passed over, any other column is an
error. The row goes onto an empty sheet and is saved as &quot;SAVE&quot; saves it; an
empty cell stays empty. A row of fewer cells than the header, or a value that the
sheet&apos;s range checks would wipe, is an error that names its line (and its column
and what is allowed), and then no file is written.</translation>
    </message>
    <message>
        <source>Рядок, який узяти, рахуючи від 1 під заголовком.</source>
        <translation>The row to take, counted from 1 below the header.</translation>
    </message>
    <message>
        <source>Рядок, у стовпці &quot;label&quot; якого стоїть ТЕКСТ.</source>
        <translation>The row whose &quot;label&quot; column holds TEXT.</translation>
    </message>
    <message>
        <source>Файл параметрів, який записати.</source>
        <translation>The parameter file to write.</translation>
    </message>
    <message>
        <source>ФАЙЛ.dat</source>
        <translation>FILE.dat</translation>
    </message>
    <message>
        <source>ФАЙЛ.csv</source>
        <translation>FILE.csv</translation>
    </message>
    <message>
        <source>Таблиця аркушів.</source>
        <translation>The table of sheets.</translation>
    </message>
    <message>
        <source>Використання: %1 ФАЙЛ.csv (--row N | --label ТЕКСТ) -o ФАЙЛ.dat
</source>
        <translation>Usage: %1 FILE.csv (--row N | --label TEXT) -o FILE.dat
</translation>
    </message>
    <message>
        <source>файл не задано</source>
        <translation>no file given</translation>
    </message>
    <message>
        <source>задайте або --row N, або --label ТЕКСТ</source>
        <translation>give either --row N or --label TEXT</translation>
    </message>
    <message>
        <source>--row рахує від 1, а не «%1»</source>
        <translation>--row counts from 1, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>потрібен -o ФАЙЛ.dat</source>
        <translation>-o FILE.dat is needed</translation>
    </message>
    <message>
        <source>це сама таблиця; її залишено як була</source>
        <translation>is the table itself; it is left as it was</translation>
    </message>
    <message>
        <source>%1: нічого не записано.
</source>
        <translation>%1: nothing was written.
</translation>
    </message>
    <message>
        <source>Використання: %1 ДЖЕРЕЛО -o ФАЙЛ.pdf [--show-password] [--label ТЕКСТ] [--band vhf|hf] [--json]
</source>
        <translation>Usage: %1 SOURCE -o FILE.pdf [--show-password] [--label TEXT] [--band vhf|hf] [--json]
</translation>
    </message>
    <message>
        <source>Використання: %1 ФАЙЛ.dat... -o ФАЙЛ.csv [--force]
</source>
        <translation>Usage: %1 FILE.dat... -o FILE.csv [--force]
</translation>
    </message>
    <message>
        <source>Використання: %1 [--since ДАТА] [--label МІТКА] [--device ПРИСТРІЙ] [--user КОРИСТУВАЧ] [--bench НАЗВА] [--pending] [--show-password] [--json]
              %1 --verify [--json]
</source>
        <translation>Usage: %1 [--since DATE] [--label LABEL] [--device DEVICE] [--user USER] [--bench NAME] [--pending] [--show-password] [--json]
       %1 --verify [--json]
</translation>
    </message>
    <message>
        <source>Використання: %1 [--json]
</source>
        <translation>Usage: %1 [--json]
</translation>
    </message>
    <message>
        <source>Використання: %1 ФАЙЛ.dat --port ПРИСТРІЙ [--label ТЕКСТ] [--no-verify] [--no-backup | --backup ФАЙЛ.dat] [--band vhf|hf] [--force] [--json] [--show-password]
              [--trace] [--trace-file ФАЙЛ] [--trace-secrets]
</source>
        <translation>Usage: %1 FILE.dat --port DEVICE [--label TEXT] [--no-verify] [--no-backup | --backup FILE.dat] [--band vhf|hf] [--force] [--json] [--show-password]
       [--trace] [--trace-file FILE] [--trace-secrets]
</translation>
    </message>
    <message>
        <source>Використання: %1 --port ПРИСТРІЙ -o ФАЙЛ.dat [--band vhf|hf] [--label ТЕКСТ] [--json]
              [--trace] [--trace-file ФАЙЛ] [--trace-secrets]
</source>
        <translation>Usage: %1 --port DEVICE -o FILE.dat [--band vhf|hf] [--label TEXT] [--json]
       [--trace] [--trace-file FILE] [--trace-secrets]
</translation>
    </message>
    <message>
        <source>Використання: %1 МІТКА --port ПРИСТРІЙ [--at ЧАС] [--band vhf|hf] [--force] [--json] [--show-password] [--trace]
</source>
        <translation>Usage: %1 LABEL --port DEVICE [--at TIME] [--band vhf|hf] [--force] [--json] [--show-password] [--trace]
</translation>
    </message>
    <message>
        <source>Використання: %1 [--bytes] [--json] ФАЙЛ.dat
</source>
        <translation>Usage: %1 [--bytes] [--json] FILE.dat
</translation>
    </message>
    <message>
        <source>Використання: %1 (--link ШЛЯХ | --port ПРИСТРІЙ) [ПАРАМЕТРИ]
              %1 (--link ШЛЯХ | --port ПРИСТРІЙ) --replay ТРАСА [--speed X] [--trace]
</source>
        <translation>Usage: %1 (--link PATH | --port DEVICE) [OPTIONS]
       %1 (--link PATH | --port DEVICE) --replay TRACE [--speed X] [--trace]
</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>читання</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>читання й резервна копія</source>
        <translation>reading and backing up</translation>
    </message>
    <message>
        <source>програмування</source>
        <translation>programming</translation>
    </message>
    <message>
        <source>зворотне читання</source>
        <translation>reading back</translation>
    </message>
    <message>
        <source>%1 на %2</source>
        <translation>%1 on %2</translation>
    </message>
    <message>
        <source>цей пристрій</source>
        <translation>the device</translation>
    </message>
    <message>
        <source>готово (пробний прогін: нічого не записано ні в порт, ні в журнал)</source>
        <translation>done (a dry run: nothing was written to a port or journalled)</translation>
    </message>
    <message>
        <source>готово; попередній вміст не збережено</source>
        <translation>done; what it held is kept in no backup</translation>
    </message>
    <message>
        <source>готово; попередній вміст збережено в %1</source>
        <translation>done; what it held is kept in %1</translation>
    </message>
    <message>
        <source>готово раніше, як показує журнал</source>
        <translation>done before, as the journal shows</translation>
    </message>
    <message>
        <source>не вдалося: </source>
        <translation>failed: </translation>
    </message>
    <message>
        <source>пропущено</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>цю радіостанцію пропущено: %1 (--force програмує її); %2 чекає на іншу радіостанцію</source>
        <translation>this station is passed over: %1 (--force programs it); %2 waits for another station</translation>
    </message>
    <message>
        <source>пристрій зник під час обміну</source>
        <translation>the device went away during the exchanges</translation>
    </message>
    <message>
        <source>; %1 повертається в чергу</source>
        <translation>; %1 goes back to the queue</translation>
    </message>
    <message>
        <source>не записано: прогін зупиняється</source>
        <translation>not written: the run is stopping</translation>
    </message>
    <message>
        <source>%1 немає; чекаю, доки під&apos;єднають адаптер</source>
        <translation>%1 is not there; waiting for the adapter to be plugged in</translation>
    </message>
    <message>
        <source>%1 досі немає після %2 с; чекаю</source>
        <translation>%1 is still not there after %2 s; waiting</translation>
    </message>
    <message>
        <source>%1: немає</source>
        <translation>%1 not there</translation>
    </message>
    <message>
        <source>%1 є; під&apos;єднайте радіостанцію, чекаю на її відповідь</source>
        <translation>%1 is there; connect the station, waiting for it to answer</translation>
    </message>
    <message>
        <source>під&apos;єднайте радіостанцію; чекаю на її відповідь</source>
        <translation>connect the station; waiting for it to answer</translation>
    </message>
    <message>
        <source>%1 чекає</source>
        <translation>%1 waits</translation>
    </message>
    <message>
        <source>чекаю, доки від&apos;єднають останню радіостанцію</source>
        <translation>waiting until the last station is disconnected</translation>
    </message>
    <message>
        <source>%1 готовий</source>
        <translation>%1 done</translation>
    </message>
    <message>
        <source>радіостанція відповідає</source>
        <translation>the station answers</translation>
    </message>
    <message>
        <source>%1; порт виходить із прогону</source>
        <translation>%1; the port leaves the run</translation>
    </message>
    <message>
        <source>під&apos;єднайте радіостанцію й натисніть Enter (s — пропустити її, q — завершити прогін)</source>
        <translation>connect the station and press Enter (s skips it, q ends the run)</translation>
    </message>
    <message>
        <source> Під&apos;єднайте %1 і натисніть Enter (p — запрограмувати цю як %1, s — пропустити її, q — завершити прогін)</source>
        <translation> Connect %1 and press Enter (p programs this one as %1, s skips it, q ends the run)</translation>
    </message>
    <message>
        <source>%1 = %2 x нижньої межі</source>
        <translation>%1 = %2 x floor</translation>
    </message>
    <message>
        <source>Прогін: %1 через 1 порт; </source>
        <translation>The run: %1 over 1 port; </translation>
    </message>
    <message>
        <source>Прогін: %1 через портів: %2; </source>
        <translation>The run: %1 over %2 ports; </translation>
    </message>
    <message>
        <source>готова 1 радіостанція, %1 за годину.
</source>
        <translation>1 station done, %1 an hour.
</translation>
    </message>
    <message>
        <source>готово радіостанцій: %1, %2 за годину.
</source>
        <translation>%1 stations done, %2 an hour.
</translation>
    </message>
    <message>
        <source>Біля радіостанції: у середньому %1, %2 x нижньої межі %3 (читання, програмування й зворотне читання на 4800 бод, радіостанція робить паузу 60 мс перед блоком A).
</source>
        <translation>At a station: %1 on average, %2 x the floor of %3 (read, programmed and read back at 4800 baud, the station pausing 60 ms before block A).
</translation>
    </message>
    <message>
        <source>Чекання на радіостанції: %1.
</source>
        <translation>Waiting for stations: %1.
</translation>
    </message>
    <message>
        <source>Чекання на радіостанції: %1 на всіх портах разом.
</source>
        <translation>Waiting for stations: %1 on all ports together.
</translation>
    </message>
    <message>
        <source>1 радіостанція</source>
        <translation>1 station</translation>
    </message>
    <message>
        <source>радіостанцій: %1</source>
        <translation>%1 stations</translation>
    </message>
    <message>
        <source>1 порт</source>
        <translation>1 port</translation>
    </message>
    <message>
        <source>портів: %1</source>
        <translation>%1 ports</translation>
    </message>
    <message>
        <source>Очікуваний час (%1, %2, %3 на порт): %4 біля радіостанцій (%3 x нижньої межі %5 с) і час, щоб під&apos;єднати кожну радіостанцію.</source>
        <translation>Expected time: %1 over %2, %3 a port: %4 at the stations (%3 x the floor of %5 s), and the time it takes to connect each station.</translation>
    </message>
    <message>
        <source>мітка</source>
        <translation>label</translation>
    </message>
    <message>
        <source>результат</source>
        <translation>result</translation>
    </message>
    <message>
        <source>порт</source>
        <translation>port</translation>
    </message>
    <message>
        <source>біля радіостанції</source>
        <translation>at the station</translation>
    </message>
    <message>
        <source>чекання</source>
        <translation>waited</translation>
    </message>
    <message>
        <source>
Підсумок пробного прогону:
</source>
        <translation>
Summary of the dry run:
</translation>
    </message>
    <message>
        <source>
Підсумок:
</source>
        <translation>
Summary:
</translation>
    </message>
    <message>
        <source>1 радіостанція: </source>
        <translation>1 station: </translation>
    </message>
    <message>
        <source>Радіостанцій: %1: </source>
        <translation>%1 stations: </translation>
    </message>
    <message>
        <source>готово %1, не вдалося %2, пропущено %3, не зроблено %4.
</source>
        <translation>%1 done, %2 failed, %3 skipped, %4 not done.
</translation>
    </message>
    <message>
        <source>Записує аркуші файлів однією таблицею CSV: рядок заголовка, далі рядок на файл — його
назва в стовпці &quot;file&quot;, а потім кожне поле аркуша за ключем (&quot;band&quot;, &quot;squelch&quot;, ...,
&quot;rx_tone_700&quot;), кожне так, як його показує &quot;ЧИТАННЯ&quot; файлу. Таблиця — UTF-8 з міткою
порядку байтів і кінцями рядків CRLF, як її відкривають електронні таблиці; перед назвою,
яку електронна таблиця взяла б за формулу (=, +, -, @ на початку), стоїть &apos;. Вона
містить паролі, тож нову таблицю може читати лише її власник. `de4tool import` повертає
рядок у файл .dat.</source>
        <translation>Writes the sheets of the files as one CSV table: a header line, then a row per file,
its name in the column &quot;file&quot; and then every field of the sheet by its key (band,
squelch, ..., rx_tone_700), each as &quot;OPEN&quot; of the file shows it. The table is
UTF-8 with a byte-order mark and CRLF line ends, as spreadsheets open it; a name
that a spreadsheet would take for a formula (=, +, -, @ first) is led by &apos;. It holds
the passwords, so a new table is readable by you alone. `de4tool import` turns a
row back into a .dat file.</translation>
    </message>
    <message>
        <source>Файл CSV, який записати.</source>
        <translation>The CSV file to write.</translation>
    </message>
    <message>
        <source>Експортувати й файл, який не є файлом параметрів у тому вигляді, як його зберігає de4prog (інший розмір, невідомий байт діапазону, хибні контрольні суми).</source>
        <translation>Export also a file that is no parameter file as de4prog saves one (another size, an unknown band byte, wrong checksums).</translation>
    </message>
    <message>
        <source>Файли параметрів, по рядку на кожен.</source>
        <translation>The parameter files, one row each.</translation>
    </message>
    <message>
        <source>ФАЙЛ.dat...</source>
        <translation>FILE.dat...</translation>
    </message>
    <message>
        <source>потрібен -o ФАЙЛ.csv</source>
        <translation>-o FILE.csv is needed</translation>
    </message>
    <message>
        <source>це також файл для експорту (%1); його залишено як був</source>
        <translation>is also a file to export (%1); it is left as it was</translation>
    </message>
    <message>
        <source>перший рядок цієї радіостанції</source>
        <translation>first line of this station</translation>
    </message>
    <message>
        <source>раніше про неї нічого не відомо</source>
        <translation>nothing known of it before</translation>
    </message>
    <message>
        <source>без змін</source>
        <translation>no change</translation>
    </message>
    <message>
        <source>різниться: </source>
        <translation>differs: </translation>
    </message>
    <message>
        <source>ok, збігається</source>
        <translation>ok, matches</translation>
    </message>
    <message>
        <source>Лише рядки від цього дня (РРРР-ММ-ДД) або часу (ISO 8601).</source>
        <translation>Only lines from this day (YYYY-MM-DD) or time (ISO 8601) on.</translation>
    </message>
    <message>
        <source>ДАТА</source>
        <translation>DATE</translation>
    </message>
    <message>
        <source>Лише рядки радіостанції з цією міткою.</source>
        <translation>Only lines of the station with this label.</translation>
    </message>
    <message>
        <source>МІТКА</source>
        <translation>LABEL</translation>
    </message>
    <message>
        <source>Лише рядки цього пристрою (або серійного номера адаптера).</source>
        <translation>Only lines of this device (or adapter serial number).</translation>
    </message>
    <message>
        <source>Лише рядки обмінів, які запускав цей користувач.</source>
        <translation>Only lines of exchanges this user ran.</translation>
    </message>
    <message>
        <source>КОРИСТУВАЧ</source>
        <translation>USER</translation>
    </message>
    <message>
        <source>Лише рядки, записані на цьому робочому місці (назва машини).</source>
        <translation>Only lines written at this bench (the machine&apos;s name).</translation>
    </message>
    <message>
        <source>НАЗВА</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>Показати образи та їхні хеші з паролем.</source>
        <translation>Show the images and their hashes with the password in them.</translation>
    </message>
    <message>
        <source>Натомість надрукувати один об&apos;єкт JSON з усіма рядками.</source>
        <translation>Print one JSON object with every line instead.</translation>
    </message>
    <message>
        <source>Лише рядки цього робочого місця, яких сервер журналу ще не підтвердив.</source>
        <translation>Only this bench&apos;s lines that the journal server has not confirmed yet.</translation>
    </message>
    <message>
        <source>Перевірити, що кожен рядок називає попередній, у файлі й на сервері, і назвати перший, що не називає.</source>
        <translation>Check that every line names the one before it, in the file and on the server, and name the first that does not.</translation>
    </message>
    <message>
        <source>Друкує журнал кожного програмування, зчитування й перевірки, які виконали de4prog і
de4tool: час, хто виконав, мітку радіостанції, обмін, його наслідок, короткий хеш
надісланого або отриманого образу, файл, з якого він узявся чи в який пішов (для
читання перед програмуванням — резервну копію того, що містила радіостанція), і що
змінилося відтоді, як востаннє було відомо її вміст (радіостанцію впізнають за міткою,
інакше за серійним номером адаптера, інакше за пристроєм). Образи та їхні хеші —
з прихованим паролем, якщо немає --show-password. Рядки, які не вдалося прочитати,
названо за номерами. Журнал — це ~/.local/share/de4prog/journal.jsonl або файл, який
називає DE4_JOURNAL; резервні копії лежать у теці backups поруч. Коли DE4_JOURNAL —
адреса postgresql://, рядки — це рядки всіх робочих місць на тому сервері (лише файл
цього місця, з попередженням, коли сервер недосяжний), а --pending перелічує рядки
цього місця, яких сервер ще не підтвердив. --verify перевіряє, що кожен рядок називає
попередній (SHA-256 того рядка), у файлі й на сервері, і завершується з кодом 3 на
першому, що не називає.</source>
        <translation>Prints the journal of every programming, read-out and verify that de4prog and
de4tool ran: the time, who ran it, the station&apos;s label, the exchange, its outcome,
the short hash of the image sent or received, the file it came from or went to (for
the read before programming, the backup that keeps what the station held), and what
changed since what the station was last known to hold (a station is known by its
label, else by its adapter&apos;s serial number, else by its device). The images and
their hashes are those with the password masked, unless --show-password. Lines that
cannot be read are named by number. The journal is
~/.local/share/de4prog/journal.jsonl, or the file DE4_JOURNAL names; the backups are
in the folder backups beside it. When DE4_JOURNAL is a postgresql:// URL, the lines
are those of every bench on that server (this bench&apos;s file alone, with a warning,
when it cannot be reached), and --pending lists this bench&apos;s lines that the server
has not confirmed yet. --verify checks that each line names the one before it (the
SHA-256 of that line), in the file and on the server, and exits with 3 at the first
that does not.</translation>
    </message>
    <message>
        <source>--since бере дату (РРРР-ММ-ДД) або час ISO 8601, а не «%1»</source>
        <translation>--since takes a date (YYYY-MM-DD) or an ISO 8601 time, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--verify не бере інших параметрів, крім --json</source>
        <translation>--verify takes no other option but --json</translation>
    </message>
    <message>
        <source> і ще %1</source>
        <translation> and %1 more</translation>
    </message>
    <message>
        <source> і </source>
        <translation> and </translation>
    </message>
    <message>
        <source>рядок %1 файлу %2 не вдалося прочитати</source>
        <translation>line %1 of %2 could not be read</translation>
    </message>
    <message>
        <source>рядки %1 файлу %2 не вдалося прочитати</source>
        <translation>lines %1 of %2 could not be read</translation>
    </message>
    <message>
        <source>час</source>
        <translation>time</translation>
    </message>
    <message>
        <source>користувач</source>
        <translation>user</translation>
    </message>
    <message>
        <source>обмін</source>
        <translation>exchange</translation>
    </message>
    <message>
        <source>наслідок</source>
        <translation>outcome</translation>
    </message>
    <message>
        <source>образ</source>
        <translation>image</translation>
    </message>
    <message>
        <source>файл</source>
        <translation>file</translation>
    </message>
    <message>
        <source>зміни</source>
        <translation>changes</translation>
    </message>
    <message>
        <source>Жоден рядок не підходить.
</source>
        <translation>No line matches.
</translation>
    </message>
    <message>
        <source>задовга таблиця, щоб її розкласти: тимчасовий файл не вдалося записати</source>
        <translation>too long a table to lay out: no temporary file could be written</translation>
    </message>
    <message>
        <source>Журнал %1 ще не містить жодного рядка.
</source>
        <translation>The journal %1 holds no line yet.
</translation>
    </message>
    <message>
        <source>%1: рядків — %2, кожен називає попередній.</source>
        <translation>%1: %2 lines, each naming the one before it.</translation>
    </message>
    <message>
        <source>Журнал — це файл %1: жоден рядок не чекає на сервер.
</source>
        <translation>The journal is the file %1: no line waits for a server.
</translation>
    </message>
    <message>
        <source>Кожен рядок %1 дійшов до %2.
</source>
        <translation>Every line of %1 has reached %2.
</translation>
    </message>
    <message>
        <source>Зчитує пам&apos;ять радіостанції так, як це робить &quot;ЗЧИТУВАННЯ РПЗУ&quot; в de4prog (0x2A, 0x60 і
блок A, порт відкрито знову, 0x61 і блок B), і зберігає її у ФАЙЛ.dat: образ точно таким,
як його отримано, і байт діапазону. Коли все вдалося, друкує &quot;РПЗУ зчитано&quot;; коли читання
не вдалося, друкує повідомлення радіостанції й нічого не пише, тож наявний ФАЙЛ.dat
лишається як був. Наявний файл замінюється цілим, ніколи не напівзаписаним, і зберігає
свої права; новий може читати лише власник, бо в ньому пароль радіостанції. Рядок
журналу називає файл, щойно його збережено. Повідомлення йдуть на стандартний вивід,
помилки файлів і траса — на стандартний вивід помилок.</source>
        <translation>Reads the station&apos;s memory as de4prog&apos;s &quot;READ MEMORY&quot; does (0x2A, 0x60 and
block A, the port reopened, 0x61 and block B) and saves it to FILE.dat: the image
exactly as received and the band byte. On success it prints &quot;РПЗУ зчитано&quot;; when
the read fails it prints the station&apos;s message and writes nothing, so an existing
FILE.dat stays as it was. An existing file is replaced whole, never half written,
and keeps its permissions; a new one is readable by its owner alone, since it holds
the station&apos;s password. The journal&apos;s line names the file once it is saved.
Messages go to standard output, file failures and the trace to standard error.</translation>
    </message>
    <message>
        <source>Файл .dat, який записати.</source>
        <translation>The .dat file to write.</translation>
    </message>
    <message>
        <source>Діапазон, що зберігається з образом (сам образ його не має): vhf (УКХ, типово) або hf (КХ).</source>
        <translation>The band saved with the image (the image itself has none): vhf (VHF, the default) or hf (HF).</translation>
    </message>
    <message>
        <source>Назва радіостанції в журналі.</source>
        <translation>The station&apos;s name in the journal.</translation>
    </message>
    <message>
        <source>Надрукувати один об&apos;єкт JSON на стандартний вивід: аркуш за ключами полів і образ (повідомлення йдуть на стандартний вивід помилок).</source>
        <translation>Print one JSON object on standard output: the sheet by field key and the image (the messages go to standard error).</translation>
    </message>
    <message>
        <source>потрібен --port ПРИСТРІЙ</source>
        <translation>--port DEVICE is needed</translation>
    </message>
    <message>
        <source>--band — це vhf або hf, а не «%1»</source>
        <translation>--band is vhf or hf, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>немає доступу: увійдіть до групи dialout</source>
        <translation>no access: join the dialout group</translation>
    </message>
    <message>
        <source>зайнятий: </source>
        <translation>busy: </translation>
    </message>
    <message>
        <source>Перелічує послідовні порти цієї машини, по рядку на кожен: пристрій, опис, виробник,
серійний номер, виробник і виріб USB, коли відомо, стала назва /dev/serial/by-id
адаптера USB і чи тримає його інша програма (&quot;зайнятий:&quot; і її назва); далі — пристрої,
які відкривають com1 і com2 у de4prog, коли його запущено без --com1 / --com2.
de4tool doctor каже, чому порт не працює.</source>
        <translation>Lists the serial ports this machine has, one line each: device, description, maker,
serial number, USB vendor and product where known, the stable /dev/serial/by-id
name of a USB adapter, and whether another program holds it (&quot;busy:&quot; and its
name); then the devices that com1 and com2 open in de4prog when it is started
without --com1 / --com2. de4tool doctor tells why a port does not work.</translation>
    </message>
    <message>
        <source>Натомість надрукувати один об&apos;єкт JSON: &quot;ports&quot; (у кожного &quot;device&quot;, &quot;description&quot;, &quot;manufacturer&quot;, &quot;serial&quot;, &quot;usb_vendor&quot;, &quot;usb_product&quot;, &quot;by_id&quot;, &quot;access&quot;, &quot;busy&quot; і &quot;held_by&quot;: програми, кожна з &quot;program&quot; і &quot;pid&quot;) і &quot;buttons&quot; (пристрої, які відкривають com1 і com2).</source>
        <translation>Print one JSON object instead: &quot;ports&quot; (each with device, description, manufacturer, serial, usb_vendor, usb_product, by_id, access, busy and held_by: the programs, each with program and pid) and &quot;buttons&quot; (the devices com1 and com2 open).</translation>
    </message>
    <message>
        <source>Послідовні порти:
</source>
        <translation>Serial ports:
</translation>
    </message>
    <message>
        <source>  жодного не знайдено
</source>
        <translation>  none found
</translation>
    </message>
    <message>
        <source>(без опису)</source>
        <translation>(no description)</translation>
    </message>
    <message>
        <source>серійний номер </source>
        <translation>serial </translation>
    </message>
    <message>
        <source>
Кнопки портів de4prog (якщо --com1 / --com2 не кажуть іншого):
</source>
        <translation>
de4prog&apos;s port buttons (unless --com1 / --com2 say otherwise):
</translation>
    </message>
    <message>
        <source>(такого пристрою тут немає)</source>
        <translation>(no such device here)</translation>
    </message>
    <message>
        <source>
Назвіть пристрій через de4prog --com1 ПРИСТРІЙ або de4tool program/read --port ПРИСТРІЙ.
</source>
        <translation>
Name a device with de4prog --com1 DEVICE, or de4tool program/read --port DEVICE.
</translation>
    </message>
    <message>
        <source>(сховано в розкладці %1)</source>
        <translation>(hidden in the %1 layout)</translation>
    </message>
    <message>
        <source>Сітка каналів </source>
        <translation>Channel grid </translation>
    </message>
    <message>
        <source>Друкує аркуш параметрів, який показує de4prog, коли завантажує ФАЙЛ.dat: кожне
налаштування з його значенням, частоти прийому й передачі кожного каналу, вісім
тональних викликів і діапазон. Невдале завантаження повідомляється на стандартний вивід
помилок так, як це робить de4prog (код завершення 1); хибний командний рядок дає код 2.
Файл, якого de4prog так би не зберіг (не 31 байт завдовжки, байт діапазону ні 1, ні 0,
контрольна сума не збігається зі своїм блоком), показується все одно, а що з ним не так,
сказано на стандартному виводі помилок (--json: &quot;record_faults&quot;).</source>
        <translation>Prints the parameter sheet that loading FILE.dat in de4prog shows: each setting
with its value, each channel&apos;s receive and transmit frequency, the eight tone
calls and the band. A failure to load is reported on standard error as de4prog
reports it (exit status 1); a wrong command line gives exit status 2. A file that
de4prog would not have saved so (not 31 bytes long, a band byte neither 1 nor 0,
a checksum that does not match its block) is shown all the same, and what is wrong
with it is said on standard error (--json: &quot;record_faults&quot;).</translation>
    </message>
    <message>
        <source>Перелічити також 31 байт файлу: зсув, поле, значення й зміст.</source>
        <translation>Also list the file&apos;s 31 bytes: offset, field, value and meaning.</translation>
    </message>
    <message>
        <source>Натомість надрукувати один об&apos;єкт JSON: аркуш за ключами полів, образ у шістнадцятковому вигляді та його SHA-256 (--bytes: кожен байт із його полем).</source>
        <translation>Print one JSON object instead: the sheet by field key, the image in hexadecimal and its SHA-256 (--bytes: each byte with its field).</translation>
    </message>
    <message>
        <source>Файл параметрів, який показати.</source>
        <translation>The parameter file to show.</translation>
    </message>
    <message>
        <source>; показано так, як його завантажує de4prog.
</source>
        <translation>; shown as de4prog loads it.
</translation>
    </message>
    <message>
        <source>Порівнює два записи параметрів поле за полем і друкує кожне поле, що різниться, під
заголовком самого аркуша, з одиницею: рядки налаштувань, частоти прийому й передачі
кожного каналу в кГц, тональні виклики, а діапазон — коли обидва є файлами. A і B —
кожен файл .dat, таблиця аркуша .csv (її перший рядок, як його завантажує de4prog)
або station:ПРИСТРІЙ, пам&apos;ять радіостанції на тому порту (зчитана так, як її зчитує
&quot;ЗЧИТУВАННЯ РПЗУ&quot;; її повідомлення йдуть на стандартний вивід помилок).
Байти, що різняться там, де аркуш їх не показує (контрольна сума, що не збігається,
сталий байт), перелічено за їхніми назвами в образі. Пароль показано як ******, а
байти, що його містять або підсумовують, — як **. Файл, якого de4prog так би не
зберіг (не 31 байт завдовжки, байт діапазону ні 1, ні 0, контрольна сума не збігається),
порівнюється все одно, а що з ним не так, сказано на стандартному виводі помилок
(--json: &quot;record_faults&quot; його боку).</source>
        <translation>Compares two parameter records field by field and prints each field that differs by
the sheet&apos;s own title, with its unit: the settings rows, each channel&apos;s receive and
transmit frequency in kHz, the tone calls, and the band when both are files. A and
B are each a .dat file, a .csv sheet table (its first row, as de4prog loads it) or
station:DEVICE, the memory of the station on that port (read as &quot;READ MEMORY&quot; reads
it; its messages go to standard error). Bytes that differ where the sheet shows none
(a checksum that does not match, a fixed byte) are listed by their name in the image.
The password is shown as ******, and the bytes that hold or sum it as **. A file
that de4prog would not have saved so (not 31 bytes long, a band byte neither 1 nor 0,
a checksum that does not match) is compared all the same, and what is wrong with it
is said on standard error (--json: &quot;record_faults&quot; of its side).</translation>
    </message>
    <message>
        <source>ФАЙЛ.dat, ФАЙЛ.csv або station:ПРИСТРІЙ</source>
        <translation>FILE.dat, FILE.csv or station:DEVICE</translation>
    </message>
    <message>
        <source>порівняти два записи поле за полем (файли .dat чи .csv або station:ПРИСТРІЙ)</source>
        <translation>compare two records field by field (.dat or .csv files, or station:DEVICE)</translation>
    </message>
    <message>
        <source>Використання: %1 ПЛАН.csv --port ПРИСТРІЙ [--port ПРИСТРІЙ...] [--base ФАЙЛ.dat] [--wait] [--resume] [--force] [--unique КЛЮЧ] [--report ФАЙЛ.pdf] [--dry-run] [--trace-file ФАЙЛ.jsonl [--trace-secrets]]
</source>
        <translation>Usage: %1 PLAN.csv --port DEVICE [--port DEVICE...] [--base FILE.dat] [--wait] [--resume] [--force] [--unique KEY] [--report FILE.pdf] [--dry-run] [--trace-file FILE.jsonl [--trace-secrets]]
</translation>
    </message>
    <message>
        <source>Перевірено: радіостанція містить надісланий образ.
</source>
        <translation>Verified: the station holds the image sent.
</translation>
    </message>
    <message>
        <source>Перевірка не вдалася: 1 поле різниться:
</source>
        <translation>Verify failed: 1 field differs:
</translation>
    </message>
    <message>
        <source>Перевірка не вдалася: полів, що різняться: %1:
</source>
        <translation>Verify failed: %1 fields differ:
</translation>
    </message>
    <message>
        <source>надіслано</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>зчитано</source>
        <translation>read</translation>
    </message>
    <message>
        <source>На аркуші:
</source>
        <translation>On the sheet:
</translation>
    </message>
    <message>
        <source>радіостанцію не вдалося спершу зчитати</source>
        <translation>the station could not be read first</translation>
    </message>
    <message>
        <source>радіостанція відповіла, але контрольні суми її пам&apos;яті хибні (так зчитується пам&apos;ять, у яку ніколи не записували); те, що вона надіслала, не збережено в жодній резервній копії</source>
        <translation>the station answered, but the checksums of its memory are wrong (a memory never written reads so); what it sent is kept in no backup</translation>
    </message>
    <message>
        <source>радіостанція відповіла, але контрольні суми її пам&apos;яті хибні (так зчитується пам&apos;ять, у яку ніколи не записували); те, що вона надіслала, збережено в %1</source>
        <translation>the station answered, but the checksums of its memory are wrong (a memory never written reads so); what it sent is kept in %1</translation>
    </message>
    <message>
        <source>. Нічого не запрограмовано; --force програмує її все одно.</source>
        <translation>. Nothing was programmed; --force programs it all the same.</translation>
    </message>
    <message>
        <source>; --force: її програмують все одно.</source>
        <translation>; --force: programming it all the same.</translation>
    </message>
    <message>
        <source>. Нічого не запрограмовано.</source>
        <translation>. Nothing was programmed.</translation>
    </message>
    <message>
        <source>перевірка: радіостанцію не вдалося зчитати знову.</source>
        <translation>verify: the station could not be read back.</translation>
    </message>
    <message>
        <source>Те, що містила радіостанція, збережено в %1
</source>
        <translation>What the station held is kept in %1
</translation>
    </message>
    <message>
        <source>Програмує радіостанцію файлом ФАЙЛ.dat так, як це робить de4prog після &quot;ЧИТАННЯ&quot; файлу й
&quot;ПРОГРАМУВАННЯ&quot;: аркуш завантажується з файлу, перевіряється на діапазони й
збирається в образ, який іде після 0x2A і 0xE8 з паузами вікна.
Файл, якого de4prog так би не зберіг (не 31 байт завдовжки, байт діапазону ні 1, ні 0,
контрольна сума не збігається зі своїм блоком), відхиляється, якщо немає --force.
Спершу радіостанцію зчитано, а те, що вона містила, збережено в теці backups поруч із
журналом (радіостанцію, яку не вдалося зчитати, не програмують, якщо немає --force);
після програмування її зчитано знову й перелічено кожне поле, що різниться від
надісланого. Кожен обмін записано в журнал (de4tool journal).
Повідомлення вікна друкуються на стандартний вивід; успіх лише тоді, коли досягнуто
&quot;Програмування завершено&quot; і радіостанція містить надіслане. Помилки файлів і
трасування йдуть на стандартний вивід помилок. Кожна помилка лінії має свій код
завершення (нижче). Пароль і байти, що його містять або підсумовують, у надрукованому
приховано, якщо немає --show-password.</source>
        <translation>Programs the station with FILE.dat as de4prog does after &quot;OPEN&quot; of the file and
&quot;PROGRAMMING&quot;: the sheet is loaded from the file, range-checked and built into
the image, which goes out after 0x2A and 0xE8 with the window&apos;s pauses.
A file that de4prog would not have saved so (not 31 bytes long, a band byte neither
1 nor 0, a checksum that does not match its block) is refused unless --force.
First it reads the station and keeps what it held in the backups folder beside the
journal (a station that cannot be read is not programmed unless --force); after
programming it reads the station back and lists every field that differs from what
was sent. Each exchange is recorded in the journal (de4tool journal).
It prints the window&apos;s messages on standard output and succeeds only when
the programming completes and the station holds what was sent. File
failures and the trace go to standard error. Each failure of the link has an exit
status of its own (below). The password and the bytes that hold or sum it are
hidden in what it prints unless --show-password.</translation>
    </message>
    <message>
        <source>Зчитати радіостанцію знову й порівняти (типово; залишено для сценаріїв).</source>
        <translation>Read the station back and compare (the default; kept for scripts).</translation>
    </message>
    <message>
        <source>Не зчитувати радіостанцію знову.</source>
        <translation>Do not read the station back.</translation>
    </message>
    <message>
        <source>Також зберегти те, що містила радіостанція, у цей файл; коли це читання чи збереження не вдається, нічого не програмується.</source>
        <translation>Also save what the station held to this file; when that read or save fails, nothing is programmed.</translation>
    </message>
    <message>
        <source>Не зчитувати радіостанцію спершу: програмувати її відразу.</source>
        <translation>Do not read the station first: program it straight away.</translation>
    </message>
    <message>
        <source>Програмувати й радіостанцію, яку не вдалося спершу зчитати, і файл, що не є файлом параметрів у тому вигляді, як його зберігає de4prog.</source>
        <translation>Program even a station that could not be read first, and a file that is no parameter file as de4prog saves one.</translation>
    </message>
    <message>
        <source>Назва радіостанції в журналі та в назві файлу резервної копії.</source>
        <translation>The station&apos;s name in the journal and in the backup&apos;s file name.</translation>
    </message>
    <message>
        <source>Діапазон, що зберігається в резервній копії: vhf (УКХ, типово) або hf (КХ).</source>
        <translation>The band saved in the backup: vhf (VHF, the default) or hf (HF).</translation>
    </message>
    <message>
        <source>Надрукувати один об&apos;єкт JSON на стандартний вивід (повідомлення йдуть на стандартний вивід помилок).</source>
        <translation>Print one JSON object on standard output (the messages go to standard error).</translation>
    </message>
    <message>
        <source>Показати цифри пароля й байти образу, що його містять.</source>
        <translation>Show the password&apos;s digits and the image&apos;s bytes that hold it.</translation>
    </message>
    <message>
        <source>Файл параметрів, яким програмувати.</source>
        <translation>The parameter file to program.</translation>
    </message>
    <message>
        <source>--no-backup не поєднується ні з --backup, ні з --band</source>
        <translation>--no-backup goes with neither --backup nor --band</translation>
    </message>
    <message>
        <source>--verify або --no-verify, не обидва</source>
        <translation>--verify or --no-verify, not both</translation>
    </message>
    <message>
        <source>; --force: його програмують все одно.
</source>
        <translation>; --force: programming it all the same.
</translation>
    </message>
    <message>
        <source>. Нічого не запрограмовано; --force програмує його все одно.
</source>
        <translation>. Nothing was programmed; --force programs it all the same.
</translation>
    </message>
    <message>
        <source>Програмує радіостанцію з міткою МІТКА образом, який вона містила в ЧАС (без --at —
зараз), як про це каже журнал: останнім до того рядком мітки, що показує, що містила
її радіостанція (програмування, яке завершилося, зчитування чи перевірка, що
повернулися цілими). Вона каже, який це рядок. Рядок, що називає резервну копію
(читання перед програмуванням), відновлюється, лише поки файл резервної копії є й
містить образ рядка, якщо немає --force; рядок, образ якого більше не збігається з
SHA-256, з яким його записано, не відновлюється ніколи. Програмування — те саме, що
в `de4tool program`: радіостанцію спершу зчитано, а те, що вона містить зараз,
збережено в теці backups, потім образ записано, зчитано знову й порівняно; кожен
обмін — рядок журналу під МІТКОЮ. Із сервером журналу (DE4_JOURNAL — адреса
postgresql://) зважають рядки кожного робочого місця, а сервер, якого не вдалося
прочитати або який узяв не кожен рядок цього робочого місця, зупиняє її раніше, ніж
щось запрограмовано.</source>
        <translation>Programs the station labelled LABEL with the image it held at TIME (now, without
--at), as the journal tells it: the last line of the label up to then that shows
what its station held (a programming that was done, a read-out or verify that came
back whole). It says which line that is. A line that names a backup (the read before
a programming) is restored only while the backup file is there and holds the line&apos;s
image, unless --force; a line whose image no longer matches the SHA-256 it was
written with is never restored. The programming is that of `de4tool program`: the
station is read first and what it holds now kept in the backups folder, then the
image written, read back and compared; each exchange is a line of the journal under
LABEL. With a journal server (DE4_JOURNAL a postgresql:// URL) the lines of every
bench count, and a server that cannot be read, or that has not taken every line of
this bench, stops it before anything is programmed.</translation>
    </message>
    <message>
        <source>Час, образ якого відновити: ISO 8601 (`2026-03-14T09:30:00`) або день (його північ); типово — зараз.</source>
        <translation>The time whose image to restore: ISO 8601 (2026-03-14T09:30:00), or a day (its midnight); now by default.</translation>
    </message>
    <message>
        <source>ЧАС</source>
        <translation>TIME</translation>
    </message>
    <message>
        <source>Діапазон, що зберігається в резервній копії того, що радіостанція містить зараз: vhf (УКХ) або hf (КХ); типово — той, що в резервній копії відновлюваного рядка, інакше vhf.</source>
        <translation>The band saved in the backup of what the station holds now: vhf (VHF) or hf (HF); by default that of the restored line&apos;s backup, else vhf.</translation>
    </message>
    <message>
        <source>Відновити образ журналу, навіть коли резервної копії рядка немає або вона містить інший образ, і програмувати радіостанцію, яку не вдалося спершу зчитати.</source>
        <translation>Restore the journal&apos;s image even when the line&apos;s backup is missing or holds another image, and program a station that could not be read first.</translation>
    </message>
    <message>
        <source>Мітка радіостанції, як її називає журнал.</source>
        <translation>The station&apos;s label, as the journal names it.</translation>
    </message>
    <message>
        <source>МІТКУ не задано</source>
        <translation>no LABEL given</translation>
    </message>
    <message>
        <source>МІТКА: %1</source>
        <translation>LABEL: %1</translation>
    </message>
    <message>
        <source>--at — це час ISO 8601 або дата (РРРР-ММ-ДД), а не «%1»</source>
        <translation>--at takes an ISO 8601 time or a date (YYYY-MM-DD), not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>рядок журналу %1 (%2, %3, запустив %4 на %5)</source>
        <translation>the journal line %1 (%2, %3 by %4 at %5)</translation>
    </message>
    <message>
        <source>%1. Нічого не запрограмовано</source>
        <translation>%1. Nothing was programmed</translation>
    </message>
    <message>
        <source>резервна копія %1, яку називає %2, містить інший образ, ніж рядок</source>
        <translation>the backup %1 that %2 names holds another image than the line</translation>
    </message>
    <message>
        <source>резервної копії %1, яку називає %2, немає%3</source>
        <translation>the backup %1 that %2 names is not there%3</translation>
    </message>
    <message>
        <source> (рядок записано на %1)</source>
        <translation> (the line was written at %1)</translation>
    </message>
    <message>
        <source>образ, що його має %1, не збігається з SHA-256, з яким його записано: його відтоді змінено. Нічого не запрограмовано</source>
        <translation>the image of %1 does not match the SHA-256 it was written with: it was changed since. Nothing was programmed</translation>
    </message>
    <message>
        <source>%1; --force: образ журналу відновлюють все одно.
</source>
        <translation>%1; --force: restoring the journal&apos;s image all the same.
</translation>
    </message>
    <message>
        <source>%1. Нічого не запрограмовано; --force відновлює образ журналу все одно</source>
        <translation>%1. Nothing was programmed; --force restores the journal&apos;s image all the same</translation>
    </message>
    <message>
        <source>Відновлення %1 — %2, збережений у %3.
</source>
        <translation>Restoring %1 with %2, kept in %3.
</translation>
    </message>
    <message>
        <source>Відновлення %1 — %2.
</source>
        <translation>Restoring %1 with %2.
</translation>
    </message>
    <message>
        <source>journal: потрібно щонайменше %1 символів ідентифікатора рядка, а не «%2»</source>
        <translation>journal: needs at least %1 characters of a line&apos;s id, not &apos;%2&apos;</translation>
    </message>
    <message>
        <source>жоден рядок журналу %1 не має ідентифікатора %2</source>
        <translation>no line of the journal %1 has the id %2</translation>
    </message>
    <message>
        <source>рядків журналу %2, ідентифікатори яких починаються з %3: %1; задайте довшу частину ідентифікатора</source>
        <translation>%1 lines of the journal %2 have ids that begin with %3; give more of the id</translation>
    </message>
    <message>
        <source>рядок журналу %1 не містить образу (%2)</source>
        <translation>the journal line %1 holds no image (%2)</translation>
    </message>
    <message>
        <source>його образ не вдається прочитати</source>
        <translation>its image cannot be read</translation>
    </message>
    <message>
        <source>обмін не вдався</source>
        <translation>the exchange failed</translation>
    </message>
    <message>
        <source>ДЖЕРЕЛО не задано</source>
        <translation>no SOURCE given</translation>
    </message>
    <message>
        <source>journal: потребує ідентифікатора рядка</source>
        <translation>journal: needs a line&apos;s id</translation>
    </message>
    <message>
        <source>потрібен -o ФАЙЛ.pdf</source>
        <translation>-o FILE.pdf is needed</translation>
    </message>
    <message>
        <source>--json і -o - обидва писали б на стандартний вивід</source>
        <translation>--json and -o - would both write standard output</translation>
    </message>
    <message>
        <source>--band — для station: і journal:; файл .dat має власний діапазон</source>
        <translation>--band is for station: and journal:; a .dat file has its own band</translation>
    </message>
    <message>
        <source>--label — для файлу чи радіостанції; рядок журналу має власну мітку</source>
        <translation>--label is for a file or a station; a journal line has its own</translation>
    </message>
    <message>
        <source>--label не може містити керівних символів</source>
        <translation>--label may not hold control characters</translation>
    </message>
    <message>
        <source>Файл PDF, який записати; - — стандартний вивід.</source>
        <translation>The PDF file to write; - for standard output.</translation>
    </message>
    <message>
        <source>ФАЙЛ.pdf</source>
        <translation>FILE.pdf</translation>
    </message>
    <message>
        <source>Надрукувати цифри пароля й SHA-256 усього образу.</source>
        <translation>Print the password&apos;s digits and the SHA-256 of the whole image.</translation>
    </message>
    <message>
        <source>Назва радіостанції на картці (і в журналі, для радіостанції); рядок журналу має власну.</source>
        <translation>The station&apos;s name on the card (and in the journal, for a station); a journal line has its own.</translation>
    </message>
    <message>
        <source>Діапазон образу радіостанції чи рядка журналу, який його не несе: vhf (УКХ) або hf (КХ). Типово діапазон рядка журналу — той, що в його файлі, поки файл містить його образ, інакше УКХ; файл .dat має власний.</source>
        <translation>The band of a station&apos;s or a journal line&apos;s image, which carries none: vhf (VHF) or hf (HF). By default a journal line&apos;s is that of its file while the file holds its image, else VHF; a .dat file has its own.</translation>
    </message>
    <message>
        <source>Надрукувати один об&apos;єкт JSON на стандартний вивід: що записано, хеш на картці й аркуш за ключами полів.</source>
        <translation>Print one JSON object on standard output: what was written, the hash on the card and the sheet by field key.</translation>
    </message>
    <message>
        <source>ДЖЕРЕЛО</source>
        <translation>SOURCE</translation>
    </message>
    <message>
        <source>ФАЙЛ.dat, station:ПРИСТРІЙ або journal:ID</source>
        <translation>FILE.dat, station:DEVICE or journal:ID</translation>
    </message>
    <message>
        <source>рядок журналу %1: його образ не збігається із записаним SHA-256; картка каже це червоним</source>
        <translation>the journal line %1: its image does not match its recorded SHA-256; the card says so in red</translation>
    </message>
    <message>
        <source>Картку записано в %1 (1 сторінка).
</source>
        <translation>Card written to %1 (1 page).
</translation>
    </message>
    <message>
        <source>Картку записано в %1 (сторінок: %2).
</source>
        <translation>Card written to %1 (%2 pages).
</translation>
    </message>
    <message>
        <source>шрифти %1 не встановлено (fonts-urw-base35, fonts-dejavu-core)</source>
        <translation>the fonts %1 are not installed (fonts-urw-base35, fonts-dejavu-core)</translation>
    </message>
    <message>
        <source>картку було б записано поверх %1; назвіть інший файл</source>
        <translation>the card would be written over %1; name another file</translation>
    </message>
    <message>
        <source>Робить картку радіостанції: одну сторінку A4 українською, щоб надрукувати й тримати в
теці радіостанції: аркуш так, як його показує de4prog (сітка каналів, налаштування з
їхніми заголовками й одиницями, тональні виклики), діапазон і мітку, SHA-256 образу з
його першими 8 цифрами великим шрифтом, що змінилося проти резервної копії, зробленої
перед програмуванням, перевірку, а також коли, хто, на якій машині й через який
адаптер. ДЖЕРЕЛО — файл .dat, station:ПРИСТРІЙ (пам&apos;ять радіостанції, зчитана зараз і
записана в журнал) або journal:ID (рядок журналу за його ідентифікатором або
щонайменше 8 його першими символами; ідентифікатори перелічує
`de4tool journal --json`). Пароль показано як ******, і тоді хеш береться з образу,
у якому пароль і контрольні суми, що від нього залежать, замасковано; --show-password
показує обидва цілими. Файл записується цілим або не записується зовсім, ніколи
поверх вхідного файлу чи журналу.</source>
        <translation>Makes a station&apos;s card, one A4 page in Ukrainian to print and keep in the station&apos;s
folder: the sheet as de4prog shows it (the channel grid, the settings with their
titles and units, the tone calls), the band and the label, the image&apos;s SHA-256 with
its first 8 digits in large type, what changed against the backup taken before
programming, the verify, and when, by whom, on which machine and adapter. SOURCE is
a .dat file, station:DEVICE (the station&apos;s memory, read now and journalled) or
journal:ID (a line of the journal, by its id or at least 8 of its first characters;
`de4tool journal --json` lists the ids). The password is shown as ****** and the
hash is then taken over the image with the password and the checksums that depend
on it masked; --show-password shows both whole. The file is written whole or not at
all, never over an input or the journal.</translation>
    </message>
    <message>
        <source>Несправності (--fault НАЗВА):
</source>
        <translation>Faults (--fault NAME):
</translation>
    </message>
    <message>
        <source>Створити pty і символьне посилання ШЛЯХ на нього; пристрій pty — перший рядок стандартного виводу. Потім запустіть, наприклад, de4prog --com1 ШЛЯХ.</source>
        <translation>Create a pty and a symbolic link PATH to it; the pty&apos;s device is the first line of standard output. Then run, e.g., de4prog --com1 PATH.</translation>
    </message>
    <message>
        <source>ШЛЯХ</source>
        <translation>PATH</translation>
    </message>
    <message>
        <source>Працювати на справжньому послідовному порту (дальньому кінці нуль-модемного кабелю): 4800 бод, парний біт парності, 8 бітів даних, 1 стоповий біт.</source>
        <translation>Serve on a real serial port (the far end of a null-modem cable), 4800 baud, even parity, 8 data bits, 1 stop bit.</translation>
    </message>
    <message>
        <source>Почати з образу файлу й записувати пам&apos;ять назад у нього після кожного програмування (його байт діапазону зберігається; для нового файлу — УКХ). Без цього пам&apos;ять — образ порожнього аркуша.</source>
        <translation>Start from the file&apos;s image and write the memory back to it after every programming (its band byte kept; VHF for a new file). Without it the memory is the image of an empty sheet.</translation>
    </message>
    <message>
        <source>Як відповіді доходять до програми: burst (кожна відповідь відразу, типово), bytes (по байту, один кожні 2.29 мс: час символу лінії), usb (пакети до 7 байтів кожні 16 мс).</source>
        <translation>How replies reach the tool: burst (each reply at once, the default), bytes (a byte at a time, one every 2.29 ms: the line&apos;s character time), usb (packets of up to 7 bytes every 16 ms).</translation>
    </message>
    <message>
        <source>РЕЖИМ</source>
        <translation>MODE</translation>
    </message>
    <message>
        <source>Мілісекунди від 0x60 до блоку A (типово 60; 0 надсилає блок A одразу за відлунням).</source>
        <translation>Milliseconds from 0x60 to block A (default 60; 0 sends block A right behind the echo).</translation>
    </message>
    <message>
        <source>МС</source>
        <translation>MS</translation>
    </message>
    <message>
        <source>Мілісекунди від 0x61 до блоку B (типово 0: блок B іде з відлунням, одним кадром).</source>
        <translation>Milliseconds from 0x61 to block B (default 0: block B comes with the echo, one frame).</translation>
    </message>
    <message>
        <source>Поводитися неправильно: одна з несправностей нижче.</source>
        <translation>Misbehave, one of the faults below.</translation>
    </message>
    <message>
        <source>Несправність псує лише перші N обмінів (кожен починається з 0x2A), далі радіостанція поводиться правильно (типово: кожен обмін).</source>
        <translation>The fault spoils only the first N exchanges (each begins with 0x2A), then the station behaves (default: every exchange).</translation>
    </message>
    <message>
        <source>Несправність зачіпає лише відповіді на цю команду: 2A, E8, 60 або 61 (шістнадцяткове, 0x можна не писати).</source>
        <translation>The fault touches only the answers to this command: 2A, E8, 60 or 61 (hexadecimal, 0x optional).</translation>
    </message>
    <message>
        <source>КОМАНДА</source>
        <translation>CMD</translation>
    </message>
    <message>
        <source>Бути перемичкою між прийомом і передачею замість радіостанції: кожен байт повертається незмінним (з --delivery).</source>
        <translation>Be a jumper between receive and transmit instead of a station: every byte comes back unchanged (with --delivery).</translation>
    </message>
    <message>
        <source>Натомість грати бік радіостанції з траси лінії (de4tool ... --trace-file): чекати кожного байта, який, за трасою, почула радіостанція, і відповідати записаними байтами через стільки ж часу після байтів програми, як тоді. Байт, якого траса там не має, закінчує відтворення й називає своє місце. Не поєднується з --memory, --delivery, --pause-a, --gap-b, --fault і --loopback: радіостанція — це траса.</source>
        <translation>Play the station&apos;s side of a wire trace (de4tool ... --trace-file) instead: wait for each byte the trace says the station heard and answer with the bytes it recorded, as long after the tool&apos;s bytes as they came. A byte the trace does not have there ends the replay, naming its place. Goes with none of --memory, --delivery, --pause-a, --gap-b, --fault and --loopback: the trace is the station.</translation>
    </message>
    <message>
        <source>ТРАСА</source>
        <translation>TRACE</translation>
    </message>
    <message>
        <source>З --replay: грати записані затримки в X разів швидше (2: кожну за половину її часу, 0.5: кожну за подвійний час; типово 1).</source>
        <translation>With --replay: play the recorded delays X times as fast (2: each in half its time, 0.5: each in twice its time; default 1).</translation>
    </message>
    <message>
        <source>Кожен байт, що приходить і йде, з мілісекундами від початку, на стандартний вивід помилок.</source>
        <translation>Every byte in and out, with milliseconds since the start, on standard error.</translation>
    </message>
    <message>
        <source>Лишити пароль у трасі. Без цього, де б не проходив блок A, його три байти показано як 00, а ChecksumA — без того, що вони містили.</source>
        <translation>Keep the password in the trace. Without it, wherever a block A goes by, its three bytes show as 00 and ChecksumA less what they held.</translation>
    </message>
    <message>
        <source>--speed іде разом із --replay</source>
        <translation>--speed goes with --replay</translation>
    </message>
    <message>
        <source>--speed потребує множника від 0.01 до 100, а не «%1»</source>
        <translation>--speed needs a factor from 0.01 to 100, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--replay грає радіостанцію траси: з ним не буває --%1</source>
        <translation>--replay plays the trace&apos;s station: it goes with no --%1</translation>
    </message>
    <message>
        <source>--delivery — це burst, bytes або usb, а не «%1»</source>
        <translation>--delivery is burst, bytes or usb, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--%1 потребує мілісекунд від 0 до 60000, а не «%2»</source>
        <translation>--%1 needs milliseconds from 0 to 60000, not &apos;%2&apos;</translation>
    </message>
    <message>
        <source>невідома несправність «%1» (див. --help)</source>
        <translation>unknown fault &apos;%1&apos; (see --help)</translation>
    </message>
    <message>
        <source>--fault-times потребує числа 0 або більше, а не «%1»</source>
        <translation>--fault-times needs a count of 0 or more, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--fault-on — одне з 2A, E8, 60, 61, а не «%1»</source>
        <translation>--fault-on is one of 2A, E8, 60, 61, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--trace-secrets іде разом із --trace</source>
        <translation>--trace-secrets goes with --trace</translation>
    </message>
    <message>
        <source>задайте або --link ШЛЯХ, або --port ПРИСТРІЙ</source>
        <translation>give either --link PATH or --port DEVICE</translation>
    </message>
    <message>
        <source>Грає радіостанцію DE-4/ZE-4 на послідовній лінії: повертає відлуння 0x2A, бере образ після
0xE8 (блок A, 24 байти, потім блок B, 6 байтів), відповідає на 0x60 відлунням і,
через 60 мс, блоком A, а на 0x61 — відлунням і блоком B одним 7-байтовим кадром
(час задають --pause-a і --gap-b); або, з --replay, відтворює те, що робила
радіостанція в записаній трасі лінії.
Лінія — одна з --link (власний pty) і --port (справжній послідовний порт).
Працює, доки її не перервуть (SIGINT, SIGTERM, SIGHUP) або доки відтворення не зійде
зі своєї траси, а тоді прибирає своє посилання.</source>
        <translation>Plays a DE-4/ZE-4 station on a serial line: echoes 0x2A, takes an image after
0xE8 (block A, 24 bytes, then block B, 6 bytes), answers 0x60 with its echo and,
60 ms later, block A, and 0x61 with its echo and block B in one 7-byte frame
(timings set by --pause-a and --gap-b); or, with --replay, plays back what a
station did in a recorded wire trace.
The line is one of --link (a pty of its own) and --port (a real serial port).
Runs until interrupted (SIGINT, SIGTERM, SIGHUP), or until a replay goes off its
trace, and then removes its link.</translation>
    </message>
    <message>
        <source>Програмує парк радіостанцій за планом: таблицею CSV зі стовпцем &quot;label&quot; (назва кожної
радіостанції, неповторна) і будь-якими ключами полів (band, squelch, ..., rx_tone_700);
порожня клітинка бере значення базового аркуша (--base або порожній аркуш). Спершу
перевіряється весь план, кожен рядок за правилами клітинок аркуша; поки хоч один рядок
хибний, жодної радіостанції не зачеплено.
Кожен --port має свого виконавця, і кожен виконавець бере наступний рядок плану, якого
ще не взяв жоден порт: після запрошення, що чекає на Enter (s пропускає радіостанцію, q
закінчує прогін; за кількох портів запрошення називає порт), або з --wait, щойно
радіостанція на його кабелі відповість на 0x2A. Радіостанцію зчитано, а те, що вона
містила, збережено в теці backups, її запрограмовано, зчитано знову й порівняно, а
кожен обмін записано в журнал із міткою та пристроєм порту. Радіостанція, що містить
саме те, що цей прогін чи журнал перевірив під іншою міткою, — це та сама радіостанція,
подана знову: прогін питає (з --wait пропускає її, а рядок чекає на іншу), якщо немає
--force. Порт, що не відкривається або чий пристрій зникає під час обмінів, віддає
свій рядок іншому порту; з --wait на відсутній пристрій чекають, а той, що є, але не
відкривається, виходить із прогону.
Ctrl-C або SIGTERM зупиняє прогін: нової радіостанції не беруть, зчитану, але ще не
записану лишають як була, ту, що записується, зчитують знову; --resume потім робить
решту. Прогін закінчують таблиця наслідків кожного рядка, підсумки й час прогону; він
вдається лише тоді, коли виконано кожен рядок.</source>
        <translation>Programs a fleet of stations from a plan: a CSV table with a column &quot;label&quot; (each
station&apos;s name, unique) and any of the field keys (band, squelch, ..., rx_tone_700); an
empty cell takes the value of the base sheet (--base, or an empty sheet). The whole plan
is checked first, every row through the sheet&apos;s cell rules; while any row is wrong no
station is touched.
Each --port has a worker of its own, and each worker takes the next row of the plan that
no port has taken: at a prompt that waits for Enter (s skips the station, q ends the
run; with several ports the prompt names the port), or with --wait once a station on
its cable answers 0x2A. The station is read and what it held kept in the backups
folder, programmed, read back and compared, and each exchange journalled with the
label and the port&apos;s device. A station that holds exactly what this run or the journal
verified into another label is that station presented again: the run asks (with --wait
it passes the station over, and the row waits for another) unless --force. A port that
does not open, or whose device goes away during the exchanges, gives its row back for
another port; with --wait a device that is not there is waited for, and one that is
there and does not open leaves the run.
Ctrl-C or SIGTERM stops the run: no new station is taken, a station read but not yet
written is left as it was, one being written is read back; --resume then does the rest.
A table of every row&apos;s result, the counts and the run&apos;s times end the run; it succeeds
only when every row was done.</translation>
    </message>
    <message>
        <source>Послідовний пристрій із кабелем радіостанції (/dev/ttyUSB0, com1, лінія віртуальної радіостанції); задайте його раз для кожного порту.</source>
        <translation>A serial device with a station&apos;s cable (/dev/ttyUSB0, com1, a virtual station&apos;s link); give it once for each port.</translation>
    </message>
    <message>
        <source>Аркуш, значення якого беруть порожні клітинки плану.</source>
        <translation>The sheet whose values the plan&apos;s empty cells take.</translation>
    </message>
    <message>
        <source>Замість Enter: чекати, доки кожна радіостанція відповість (0x2A приблизно раз на секунду), а після неї — доки її від&apos;єднають.</source>
        <translation>Instead of Enter: wait for each station to answer (0x2A about once a second), and after it for it to be disconnected.</translation>
    </message>
    <message>
        <source>Пропускати радіостанції, останнє програмування яких у журналі було тим самим образом і пройшло перевірку.</source>
        <translation>Pass over stations whose latest programming in the journal was with the same image and was verified.</translation>
    </message>
    <message>
        <source>Програмувати й радіостанцію, яку не вдалося спершу зчитати (пам&apos;ять, у яку ніколи не записували, відповідає з хибними контрольними сумами), або яка містить те, з чим перевірено іншу мітку; і брати файл --base, що не є файлом параметрів у тому вигляді, як його зберігає de4prog.</source>
        <translation>Program even a station that could not be read first (a memory never written answers with wrong checksums), or that holds what another label was verified with; and take a --base file that is no parameter file as de4prog saves one.</translation>
    </message>
    <message>
        <source>Зіграти весь план проти власних віртуальних радіостанцій програми, по одній на рядок, із базовим аркушем (або порожнім): жодного порту не відкрито, нічого не записано в журнал. Друкує зміни кожного рядка проти бази й час, який має зайняти прогін.</source>
        <translation>Play the whole plan against virtual stations of the tool&apos;s own, one for each row, holding the base sheet (or an empty one): no port is opened and nothing is journalled. Prints each row&apos;s changes against the base and the time the run is expected to take.</translation>
    </message>
    <message>
        <source>Жодні два рядки не можуть мати однакового значення цих ключів полів (password, ok_number, ...), разом із базою.</source>
        <translation>No two rows may have the same value of these field keys (password, ok_number, ...), the base&apos;s included.</translation>
    </message>
    <message>
        <source>КЛЮЧ[,КЛЮЧ...]</source>
        <translation>KEY[,KEY...]</translation>
    </message>
    <message>
        <source>Також записати прогін на папері: сторінка підсумку кожного рядка, потім картка кожної виконаної радіостанції (див. `de4tool card`).</source>
        <translation>Also write the run on paper: a summary page of every row, then the card of each station done (see `de4tool card`).</translation>
    </message>
    <message>
        <source>ПЛАН.csv</source>
        <translation>PLAN.csv</translation>
    </message>
    <message>
        <source>План.</source>
        <translation>The plan.</translation>
    </message>
    <message>
        <source>план не задано</source>
        <translation>no plan given</translation>
    </message>
    <message>
        <source>--report — для прогону, що програмує радіостанції, а не для --dry-run</source>
        <translation>--report is for a run that programs stations, not --dry-run</translation>
    </message>
    <message>
        <source>--trace-file записує лінію справжнього порту, а не --dry-run</source>
        <translation>--trace-file records a real port&apos;s wire, not --dry-run</translation>
    </message>
    <message>
        <source>--unique: %1</source>
        <translation>--unique: %1</translation>
    </message>
    <message>
        <source>порт %1 задано двічі (як %2 і %1)</source>
        <translation>the port %1 is given twice (as %2 and %1)</translation>
    </message>
</context>
</TS>
