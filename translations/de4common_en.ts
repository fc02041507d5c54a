<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="uk">
<context>
    <name>de4</name>
    <message>
        <source>нічого</source>
        <translation>nothing</translation>
    </message>
    <message>
        <source>%1 мс</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>серійний номер %1</source>
        <translation>serial %1</translation>
    </message>
    <message>
        <source>тут немає жодного послідовного пристрою</source>
        <translation>there is no serial device here</translation>
    </message>
    <message>
        <source>послідовні пристрої тут: %1</source>
        <translation>serial devices here: %1</translation>
    </message>
    <message>
        <source>назвіть пристрій адаптера через --port (їх перелічує de4tool ports)</source>
        <translation>name the adapter&apos;s device with --port (de4tool ports lists them)</translation>
    </message>
    <message>
        <source>%1 є, але %2</source>
        <translation>%1 is there, but %2</translation>
    </message>
    <message>
        <source>%1 немає; %2</source>
        <translation>%1 is not there; %2</translation>
    </message>
    <message>
        <source>%1 не веде до жодного пристрою: %2</source>
        <translation>%1 leads to no device: %2</translation>
    </message>
    <message>
        <source>%1 немає</source>
        <translation>%1 is not there</translation>
    </message>
    <message>
        <source> (назви COM — це назви Windows; тут com1 і com2 означають %1 і %2)</source>
        <translation> (COM names are Windows&apos;s; here com1 and com2 stand for %1 and %2)</translation>
    </message>
    <message>
        <source>під&apos;єднайте адаптер або %1</source>
        <translation>plug the adapter in, or %1</translation>
    </message>
    <message>
        <source>%1 є, але це не пристрій</source>
        <translation>%1 is there but is no device</translation>
    </message>
    <message>
        <source>%1 є</source>
        <translation>%1 is there</translation>
    </message>
    <message>
        <source>: псевдотермінал</source>
        <translation>: a pseudo-terminal</translation>
    </message>
    <message>
        <source>вийдіть із системи й увійдіть знову (група діє лише з нового входу)</source>
        <translation>log out and in again (a new login is needed for the group to count)</translation>
    </message>
    <message>
        <source>%1 може відкрити %2%3</source>
        <translation>%1 may open %2%3</translation>
    </message>
    <message>
        <source>%1 не може відкрити %2%3</source>
        <translation>%1 may not open %2%3</translation>
    </message>
    <message>
        <source>; %1 входить до %2, але цей вхід почався раніше</source>
        <translation>; %1 is in %2 but this login began before</translation>
    </message>
    <message>
        <source>sudo usermod -aG %1 %2, потім %3</source>
        <translation>sudo usermod -aG %1 %2, then %3</translation>
    </message>
    <message>
        <source>дайте %1 право читати й писати %2 або працюйте як користувач групи %3</source>
        <translation>give %1 read and write access to %2, or run as a user of the group %3</translation>
    </message>
    <message>
        <source>Windows не каже, яка програма тримає порт (перевірка лінії бачить, що його зайнято)</source>
        <translation>Windows does not tell which program holds a port (the line check finds it taken)</translation>
    </message>
    <message>
        <source>нічого не переглянуто: %1 — не тека процесів</source>
        <translation>nothing looked at: %1 is no folder of processes</translation>
    </message>
    <message>
        <source>%1 заблоковано файлом %2 програми %3 (pid %4)</source>
        <translation>%1 is locked by %2 of %3 (pid %4)</translation>
    </message>
    <message>
        <source>закрийте %1 (pid %2)</source>
        <translation>close %1 (pid %2)</translation>
    </message>
    <message>
        <source>%1 заблоковано файлом %2, що лишився від завершеного процесу (pid %3)</source>
        <translation>%1 is locked by %2, left by a process that has ended (pid %3)</translation>
    </message>
    <message>
        <source> (файл блокування %1 завершеного процесу перебрано)</source>
        <translation> (the lock file %1 of an ended process is taken over)</translation>
    </message>
    <message>
        <source>%1 тримає інша програма (відкрити його не дають: доступ заборонено)</source>
        <translation>%1 is held by another program (opening it is refused: access denied)</translation>
    </message>
    <message>
        <source>закрийте програму, у якій відкрито %1 (термінальну програму, інший de4prog), і спробуйте знову</source>
        <translation>close the program that has %1 open (a terminal program, another de4prog), then try again</translation>
    </message>
    <message>
        <source>%1 відкрито в %2</source>
        <translation>%1 is open in %2</translation>
    </message>
    <message>
        <source>закрийте %1 або завершіть: kill %2</source>
        <translation>close %1, or end it: kill %2</translation>
    </message>
    <message>
        <source> (на його дальньому кінці: %1)</source>
        <translation> (at its far end: %1)</translation>
    </message>
    <message>
        <source>жоден інший процес не відкрив %1, з тих, чиї файли можна переглянути</source>
        <translation>no other process has %1 open, of those whose files may be looked at</translation>
    </message>
    <message>
        <source>жоден інший процес не відкрив %1</source>
        <translation>no other process has %1 open</translation>
    </message>
    <message>
        <source>у цій системі немає udev</source>
        <translation>no udev on this system</translation>
    </message>
    <message>
        <source>нічого не переглянуто: жодної теки правил udev немає (%1, ...)</source>
        <translation>nothing looked at: no folder of udev rules is there (%1, ...)</translation>
    </message>
    <message>
        <source>brltty встановлено, і його правило %1 забирає %2: він бере такий адаптер за дисплей Брайля</source>
        <translation>brltty is installed and its rule %1 claims %2: it takes such an adapter for a braille display</translation>
    </message>
    <message>
        <source>якщо дисплея Брайля тут немає: sudo apt remove brltty, потім під&apos;єднайте адаптер знову</source>
        <translation>if no braille display is used here: sudo apt remove brltty, then plug the adapter in again</translation>
    </message>
    <message>
        <source>правило brltty замасковано %1</source>
        <translation>brltty&apos;s rule is masked by %1</translation>
    </message>
    <message>
        <source>brltty не встановлено</source>
        <translation>brltty is not installed</translation>
    </message>
    <message>
        <source>ця система його не запускає</source>
        <translation>not a system that runs it</translation>
    </message>
    <message>
        <source>ModemManager працює: він випробовує щойно під&apos;єднаний послідовний адаптер і може тримати його кілька секунд</source>
        <translation>ModemManager is running: it probes a newly plugged serial adapter and may hold it for seconds</translation>
    </message>
    <message>
        <source>якщо мобільного модема тут немає: sudo systemctl disable --now ModemManager</source>
        <translation>if no mobile broadband modem is used here: sudo systemctl disable --now ModemManager</translation>
    </message>
    <message>
        <source>ModemManager не працює</source>
        <translation>ModemManager is not running</translation>
    </message>
    <message>
        <source>перевірка на парність</source>
        <translation>even parity</translation>
    </message>
    <message>
        <source>перевірка на непарність</source>
        <translation>odd parity</translation>
    </message>
    <message>
        <source>без перевірки парності</source>
        <translation>no parity</translation>
    </message>
    <message>
        <source>%1, %2, %3 біт даних, %4 стоповий біт</source>
        <translation>%1, %2, %3 data bits, %4 stop bit</translation>
    </message>
    <message>
        <source>%1, %2, %3 біт даних, %4 стопові біти</source>
        <translation>%1, %2, %3 data bits, %4 stop bits</translation>
    </message>
    <message>
        <source>%1 бод</source>
        <translation>%1 baud</translation>
    </message>
    <message>
        <source>інша швидкість</source>
        <translation>another baud</translation>
    </message>
    <message>
        <source>%1 виключно тримає інша програма (%2)</source>
        <translation>%1 is held exclusively by another program (%2)</translation>
    </message>
    <message>
        <source>закрийте програму, що користується портом</source>
        <translation>close the program that uses the port</translation>
    </message>
    <message>
        <source>за %1 немає послідовного порту (%2)</source>
        <translation>%1 has no serial port behind it (%2)</translation>
    </message>
    <message>
        <source>%1 не вдалося відкрити: %2</source>
        <translation>%1 could not be opened: %2</translation>
    </message>
    <message>
        <source>%1 — псевдотермінал, не послідовний драйвер: у нього немає швидкості й парності, які можна задати</source>
        <translation>%1 is a pseudo-terminal, not a serial driver: it has no speed or parity to set</translation>
    </message>
    <message>
        <source>%1 — не термінальний пристрій, отже не послідовний порт</source>
        <translation>%1 is not a terminal device, so no serial port</translation>
    </message>
    <message>
        <source>драйвер задав %1 і читає їх назад</source>
        <translation>the driver set %1 and reads them back</translation>
    </message>
    <message>
        <source>запитано 4800 бод, перевірка на парність, 8 біт даних, 1 стоповий біт, драйвер читає назад %1</source>
        <translation>asked for 4800 baud, even parity, 8 data bits, 1 stop bit, the driver reads back %1</translation>
    </message>
    <message>
        <source>візьміть інший адаптер: драйвер цього не може вести лінію радіостанції</source>
        <translation>use another adapter: this one&apos;s driver cannot run the station&apos;s line</translation>
    </message>
    <message>
        <source>%1 байтів, надісланих на 4800 бод із перевіркою на парність, повернулися без змін за %2</source>
        <translation>%1 bytes sent at 4800 baud, even parity came back unchanged in %2</translation>
    </message>
    <message>
        <source>за %1 мс нічого не повернулося</source>
        <translation>nothing came back within %1 ms</translation>
    </message>
    <message>
        <source>з&apos;єднайте перемичкою контакти прийому й передачі на дальньому кінці кабелю (2 і 3 дев&apos;ятиконтактного роз&apos;єму) і запустіть це знову</source>
        <translation>join the receive and transmit pins of the cable&apos;s far end (2 and 3 of a 9-pin plug) with a jumper, and run this again</translation>
    </message>
    <message>
        <source>надіслано %1 байтів, повернулося %2, не ті самі: надіслано %3, отримано %4</source>
        <translation>%1 bytes sent, %2 came back, not the same: sent %3, got %4</translation>
    </message>
    <message>
        <source>візьміть інший адаптер або кабель: цей змінює байти на 4800 бод із перевіркою на парність</source>
        <translation>use another adapter or cable: this one changes bytes at 4800 baud, even parity</translation>
    </message>
    <message>
        <source>надіслано 0x2A, радіостанція повторила його за %1</source>
        <translation>0x2A sent, the station echoed it in %1</translation>
    </message>
    <message>
        <source>надіслано 0x2A, за %1 мс відлуння немає</source>
        <translation>0x2A sent, no echo within %1 ms</translation>
    </message>
    <message>
        <source>увімкніть радіостанцію й перевірте її кабель: з перемичкою на кінці кабелю біля радіостанції його перевіряє de4tool doctor --loopback</source>
        <translation>switch the station on and check its cable: with a jumper at the cable&apos;s station end, de4tool doctor --loopback tests the cable</translation>
    </message>
    <message>
        <source>надіслано 0x2A, за %2 повернулося %1</source>
        <translation>0x2A sent, %1 came back in %2</translation>
    </message>
    <message>
        <source>перевірте, що кабель веде до радіостанції і на лінії більше нічого немає</source>
        <translation>check that the cable leads to the station and nothing else is on the line</translation>
    </message>
    <message>
        <source>%1 не веде до жодного пристрою</source>
        <translation>%1 leads to no device</translation>
    </message>
    <message>
        <source>%1 — не пристрій</source>
        <translation>%1 is not a device</translation>
    </message>
    <message>
        <source>адаптер %1 не працює</source>
        <translation>%1&apos;s adapter does not work</translation>
    </message>
    <message>
        <source>%1 не можна відкрити</source>
        <translation>%1 may not be opened</translation>
    </message>
    <message>
        <source>%1 зайнято</source>
        <translation>%1 is in use</translation>
    </message>
    <message>
        <source>пристрій</source>
        <translation>device</translation>
    </message>
    <message>
        <source>доступ</source>
        <translation>access</translation>
    </message>
    <message>
        <source>зайнятість</source>
        <translation>in use</translation>
    </message>
    <message>
        <source>лінія</source>
        <translation>line</translation>
    </message>
    <message>
        <source>петля</source>
        <translation>loopback</translation>
    </message>
    <message>
        <source>радіостанція</source>
        <translation>station</translation>
    </message>
    <message>
        <source>не запитано (--loopback, коли прийом і передачу з&apos;єднано перемичкою)</source>
        <translation>not asked for (--loopback, with receive and transmit joined by a jumper)</translation>
    </message>
    <message>
        <source>не запитано (--station, коли радіостанція на лінії)</source>
        <translation>not asked for (--station, with the station on the line)</translation>
    </message>
    <message>
        <source>гаразд</source>
        <translation>passed</translation>
    </message>
    <message>
        <source>ПОМИЛКА</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>н/з</source>
        <translation>n/a</translation>
    </message>
    <message>
        <source>зробіть:</source>
        <translation>to do:</translation>
    </message>
    <message>
        <source>заблоковано файлом %1 (pid %2)</source>
        <translation>locked by %1 (pid %2)</translation>
    </message>
    <message>
        <source>правила brltty не забирають жодного поширеного послідовного чипа USB</source>
        <translation>brltty&apos;s rules claim none of the common USB serial chips</translation>
    </message>
    <message>
        <source>%1 (так читається пам&apos;ять, у яку ще не писали; --force програмує її)</source>
        <translation>%1 (a memory never written reads so; --force programs it)</translation>
    </message>
    <message>
        <source>%1 (спершу її не вдалося прочитати; нічого не записано)</source>
        <translation>%1 (it could not be read first; nothing was written)</translation>
    </message>
    <message>
        <source>%1 (нічого не записано)</source>
        <translation>%1 (nothing was written)</translation>
    </message>
    <message>
        <source>запрограмовано, але зворотне читання не вдалося: %1</source>
        <translation>programmed, but the read-back failed: %1</translation>
    </message>
    <message>
        <source>радіостанція містить не ті значення, що надіслано: %1</source>
        <translation>the station holds other values than were sent: %1</translation>
    </message>
    <message>
        <source>вона містить саме те, з чим %1 перевірено %2: це знову %1?</source>
        <translation>it holds exactly what %1 was verified with at %2: is it %1 again?</translation>
    </message>
    <message>
        <source>прогін зупинено</source>
        <translation>the run was stopped</translation>
    </message>
    <message>
        <source>прогін завершено</source>
        <translation>the run was ended</translation>
    </message>
    <message>
        <source>не лишилося порту, щоб її взяти</source>
        <translation>no port was left to take it</translation>
    </message>
    <message>
        <source>прогін скінчився</source>
        <translation>the run ended</translation>
    </message>
    <message>
        <source>; її порт сказав: %1</source>
        <translation>; its port said: %1</translation>
    </message>
    <message>
        <source>не зроблено (%1)</source>
        <translation>not done (%1)</translation>
    </message>
    <message>
        <source>готово</source>
        <translation>done</translation>
    </message>
    <message>
        <source>готово (раніше, за журналом)</source>
        <translation>done (before, by the journal)</translation>
    </message>
    <message>
        <source>не вдалося: %1</source>
        <translation>failed: %1</translation>
    </message>
    <message>
        <source>пропущено (%1)</source>
        <translation>skipped (%1)</translation>
    </message>
    <message>
        <source>пропущено</source>
        <translation>skipped</translation>
    </message>
    <message>
        <source>у черзі</source>
        <translation>queued</translation>
    </message>
    <message>
        <source>чекає</source>
        <translation>waiting</translation>
    </message>
    <message>
        <source>читання</source>
        <translation>reading</translation>
    </message>
    <message>
        <source>запис</source>
        <translation>writing</translation>
    </message>
    <message>
        <source>перевірка</source>
        <translation>verifying</translation>
    </message>
</context>
</TS>
