<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pl_PL">
<context>
    <name>ControlHelp</name>
    <message>
        <source>Płaszczyzna lustrowidy: na niej stoi lustro i na niej powstają obrazy B1 i B2.
ax, ay, az: punkt płaszczyzny, początek jej współrzędnych; w nim leży środek obrazów B1 i B2.
nx, ny, nz: wektor normalny płaszczyzny, dowolnej długości. Oś y świata wskazuje w górę, więc 0, -1, 0 to pozioma podłoga; wtedy prawa strona obrazu B1 to kierunek +x, a jego góra to kierunek +z. Odwrócenie wektora odbija obraz lewo-prawo.
s1: skala obrazu na płaszczyźnie, pikseli obrazów B1 i B2 na jednostkę długości płaszczyzny (jednostka dowolna, ta sama we wszystkich polach).</source>
        <translation>The plane of the anamorphosis: the mirror stands on it, and the pictures B1 and B2 are drawn on it.
ax, ay, az: a point of the plane, the origin of its coordinates; the centre of B1 and B2 lies there.
nx, ny, nz: the normal of the plane, of any length. The world&apos;s y axis points up, so 0, -1, 0 is a level floor; then the right of B1 is the +x direction and its top the +z direction. Reversing the normal mirrors the picture left to right.
s1: the scale of the plane pictures, pixels of B1 and B2 per unit of length on the plane (any unit, the same in every field).</translation>
    </message>
    <message>
        <source>Aparat projekcyjny, czyli oko patrzące w lustro; obraz A1 to jego kadr, piksel w piksel.
ox, oy, oz: położenie aparatu.
gx, gy, gz: punkt, na który aparat patrzy; środek kadru leży na linii od o do g.
s2: skala aparatu, pikseli kadru na jednostkę przestrzeni aparatu; ogniskowa wynosi 3 × s2 pikseli, więc piksel odległy o 3 × s2 od środka kadru patrzy 45° od osi widzenia.
Oś y świata wskazuje w górę; aparat nie przechyla się na boki, więc wiersze kadru są poziome, a jego góra jest skierowana w górę.</source>
        <translation>The camera, the eye looking into the mirror; the picture A1 is its frame, pixel for pixel.
ox, oy, oz: where the camera stands.
gx, gy, gz: the point the camera looks at; the centre of the frame lies on the line from o to g.
s2: the camera scale, frame pixels per unit of camera space; the focal length is 3 × s2 pixels, so a pixel 3 × s2 from the centre of the frame looks 45° away from the line of sight.
The world&apos;s y axis points up; the camera never tilts sideways, so the rows of the frame are level and its top points upwards.</translation>
    </message>
    <message>
        <source>Lustro kuliste: kx, ky, kz to środek kuli, kr to jej promień. Odbija cała powierzchnia kuli.</source>
        <translation>Spherical mirror: kx, ky, kz is the centre of the sphere, kr its radius. The whole surface of the sphere reflects.</translation>
    </message>
    <message>
        <source>Lustro walcowe, stojące pionowo (oś równoległa do osi y, która wskazuje w górę): wx, wy, wz to punkt na osi walca (wy nie ma znaczenia, walec nie ma końców), wr to promień.</source>
        <translation>Cylindrical mirror standing upright (its axis parallel to the y axis, which points up): wx, wy, wz is a point on the axis (wy does not matter, the cylinder has no ends), wr the radius.</translation>
    </message>
    <message>
        <source>Lustro stożkowe o osi pionowej (równoległej do osi y, która wskazuje w górę): sx, sy, sz to wierzchołek, tg α to tangens kąta między osią a ścianą stożka (1 to 45°).
Stożek A odbija częścią poniżej wierzchołka (kształt litery A), Stożek V częścią powyżej wierzchołka (kształt litery V). Oba używają liczb z tego pola.</source>
        <translation>Conical mirror with an upright axis (parallel to the y axis, which points up): sx, sy, sz is the apex, tg α the tangent of the angle between the axis and the side of the cone (1 is 45°).
Cone A reflects with its part below the apex (shaped like the letter A), Cone V with its part above the apex (shaped like the letter V). Both use the numbers of this field.</translation>
    </message>
    <message>
        <source>Liczby oddzielaj przecinkami, bez spacji przed przecinkiem; część ułamkową pisz po kropce. Pole jest czytane przy każdym przekształceniu.</source>
        <translation>Separate the numbers with commas, with no space before a comma; write decimals after a dot. The field is read at every transform.</translation>
    </message>
</context>
<context>
    <name>FieldWarnings</name>
    <message>
        <source>Kula</source>
        <translation>Sphere</translation>
    </message>
    <message>
        <source>Lustrowida</source>
        <translation>Plane</translation>
    </message>
    <message>
        <source>Aparat projekcyjny</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>Walec</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>Stożek</source>
        <translation>Cone</translation>
    </message>
    <message>
        <source>%1 (z pola %2)</source>
        <translation>%1 (from the field %2)</translation>
    </message>
    <message>
        <source>%1 (żadne wcześniejsze pole ich nie podało)</source>
        <translation>%1 (no earlier field gave them)</translation>
    </message>
    <message>
        <source>Odczytane liczby: %1 z %2 (tekst kończy się wcześniej).</source>
        <translation>Numbers read: %1 of %2 (the text ends before).</translation>
    </message>
    <message>
        <source>Odczytane liczby: %1 z %2 (odczyt zatrzymał się na %3).</source>
        <translation>Numbers read: %1 of %2 (the reading stopped at %3).</translation>
    </message>
    <message>
        <source>Brakujące liczby zachowują wartości: %1.</source>
        <translation>The missing numbers keep the values: %1.</translation>
    </message>
    <message>
        <source>Tekst po liczbach (%1) jest pomijany: %2.</source>
        <translation>The text after the numbers (%1) is ignored: %2.</translation>
    </message>
    <message>
        <source>Przecinek między cyframi oddziela dwie liczby; część ułamkową pisz po kropce.</source>
        <translation>A comma between digits separates two numbers; write decimals with a point.</translation>
    </message>
    <message>
        <source>„%1”</source>
        <translation>“%1”</translation>
    </message>
</context>
<context>
    <name>Help</name>
    <message>
        <source>Jak zrobić lustrowidę</source>
        <translation>How to make an anamorphosis</translation>
    </message>
    <message>
        <source>Wczytaj obraz, który ma się ukazać w lustrze: Plik › Otworz A1 (%1). Plik można też upuścić na pole A1 albo podać przy uruchomieniu: lustrowidy OBRAZ.bmp.</source>
        <translation>Load the picture that is to appear in the mirror: File › Open A1 (%1). You can also drop the file on the A1 box, or name it when starting the program: lustrowidy PICTURE.bmp.</translation>
    </message>
    <message>
        <source>Transformuj › Do lustrowidy (%1): B1 pokazuje surową lustrowidę, A2 to, co widzi aparat (granatowe: lustro odbija obok płaszczyzny, czarne: promień mija lustro).</source>
        <translation>Transform › Make anamorphosis (%1): B1 shows the raw anamorphosis, A2 what the camera sees (navy: the mirror reflects past the plane, black: the ray misses the mirror).</translation>
    </message>
    <message>
        <source>Transformuj › Uzupelnij (%1) wypełnia luki: B2 to gotowa lustrowida. Zapisz ją: Plik › Zapisz B2 (%2).</source>
        <translation>Transform › Fill gaps (%1) closes the gaps: B2 is the finished anamorphosis. Save it: File › Save B2 (%2).</translation>
    </message>
    <message>
        <source>Sprawdzenie: wczytaj lustrowidę do B2 (Plik › Otworz B2, %1, albo upuść plik na pole B2) i wybierz Transformuj › Sprawdz widok (%2): A2 pokaże, co widać w lustrze.</source>
        <translation>To check one: load an anamorphosis into B2 (File › Open B2, %1, or drop the file on the B2 box) and choose Transform › Check view (%2): A2 shows what the mirror shows.</translation>
    </message>
    <message>
        <source>Długie przekształcenie przerywa %1 albo przycisk Przerwij; to, co już policzono, zostaje jako wynik częściowy.</source>
        <translation>%1 or the Cancel button stops a long transform; what is done so far stays as a partial result.</translation>
    </message>
    <message>
        <source>Powiększenie: Ctrl i kółko myszy nad obrazem, albo %1 i %2 w polu obrazu, które ma fokus (kliknij je); %3 dopasowuje obraz do pola, %4 pokazuje go w rozmiarze rzeczywistym. Prawy przycisk myszy otwiera menu powiększenia.</source>
        <translation>Zoom: Ctrl and the mouse wheel over a picture, or %1 and %2 in the picture box that has the focus (click it); %3 fits the picture to its box, %4 shows it at its actual size. The right mouse button opens the zoom menu.</translation>
    </message>
    <message>
        <source>Zakończenie programu: %1 albo zamknięcie okna.</source>
        <translation>To quit: %1, or close the window.</translation>
    </message>
    <message>
        <source>Qt %1: GNU LGPL 3.0, dołączana dynamicznie</source>
        <translation>Qt %1: GNU LGPL 3.0, linked dynamically</translation>
    </message>
    <message>
        <source>biblioteka standardowa C++ GCC (libstdc++): GNU GPL 3.0 z wyjątkiem GCC Runtime Library Exception</source>
        <translation>the GCC C++ standard library (libstdc++): GNU GPL 3.0 with the GCC Runtime Library Exception</translation>
    </message>
    <message>
        <source>Tworzy anamorfozy lustrowe: obrazy, które w lustrze (kuli, walcu albo stożku) stojącym na wydruku układają się w zamierzony obraz.</source>
        <translation>Makes mirror anamorphoses: pictures that come together, in a mirror (a sphere, a cylinder or a cone) standing on the print, into the intended picture.</translation>
    </message>
    <message>
        <source>Używane biblioteki i ich licencje:</source>
        <translation>Libraries used and their licences:</translation>
    </message>
    <message>
        <source>O programie %1</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>O Qt</source>
        <translation>About Qt</translation>
    </message>
    <message>
        <source>%1: jak używać</source>
        <translation>%1: how to use it</translation>
    </message>
    <message>
        <source>O programie</source>
        <translation>About</translation>
    </message>
    <message>
        <source>W polach u góry ustaw płaszczyznę, aparat i lustro, a przyciskiem wybierz rodzaj lustra. Podpowiedź pola (wskaż je myszą) mówi, co znaczą jego liczby.</source>
        <translation>Set the plane, the camera and the mirror in the fields at the top, and pick the kind of mirror with its button. The tooltip of a field (point at it) says what its numbers mean.</translation>
    </message>
    <message>
        <source>libspng (PNG): licencja BSD 2-Clause; zlib: licencja zlib</source>
        <translation>libspng (PNG): BSD 2-Clause licence; zlib: zlib licence</translation>
    </message>
    <message>
        <source>libjpeg-turbo (JPEG): licencje IJG i BSD 3-Clause</source>
        <translation>libjpeg-turbo (JPEG): IJG and BSD 3-Clause licences</translation>
    </message>
    <message>
        <source>libtiff (TIFF): licencja libtiff (w stylu BSD)</source>
        <translation>libtiff (TIFF): libtiff licence (BSD-style)</translation>
    </message>
    <message>
        <source>libwebp (WebP): licencja BSD 3-Clause</source>
        <translation>libwebp (WebP): BSD 3-Clause licence</translation>
    </message>
    <message>
        <source>Little CMS (profile barw): licencja MIT</source>
        <translation>Little CMS (colour profiles): MIT licence</translation>
    </message>
    <message>
        <source>cairo (znaczniki wydruku): GNU LGPL 2.1 albo MPL 1.1</source>
        <translation>cairo (the print&apos;s marks): GNU LGPL 2.1 or MPL 1.1</translation>
    </message>
    <message>
        <source>PoDoFo (PDF): GNU LGPL 2.0 lub późniejsza</source>
        <translation>PoDoFo (PDF): GNU LGPL 2.0 or later</translation>
    </message>
    <message>
        <source>JSON for Modern C++ (raport wydruku): licencja MIT</source>
        <translation>JSON for Modern C++ (the print&apos;s report): MIT licence</translation>
    </message>
    <message>
        <source>Wydruk dla lustra, które masz, w milimetrach i na wybranym papierze: Studio › Studio wydruku (%1). Okno studia pokazuje na żywo wydruk i widok w lustrze, eksportuje wydruk i umie wysłać jego widok tutaj.</source>
        <translation>A print for a mirror you own, in millimetres, on the paper you choose: Studio › Print studio (%1). The studio window shows the print and the view in the mirror live, exports the print and can send its view here.</translation>
    </message>
    <message>
        <source>Jak zrobić wydruk w studiu</source>
        <translation>How to make a print in the studio</translation>
    </message>
    <message>
        <source>Wybierz obraz (%1) albo upuść plik obrazu na okno.</source>
        <translation>Choose a picture (%1) or drop a picture file on the window.</translation>
    </message>
    <message>
        <source>Wybierz lustro, które masz, i wpisz jego wymiary: milimetry, albo liczba z jednostką (5cm, 2in).</source>
        <translation>Choose the mirror you own and type its size: millimetres, or a number with a unit (5cm, 2in).</translation>
    </message>
    <message>
        <source>Wpisz, gdzie będzie oko, papier, margines drukarki i rozdzielczość.</source>
        <translation>Type where the eye will be, the paper, the printer's margin and the resolution.</translation>
    </message>
    <message>
        <source>Panele pokazują na żywo wydruk i widok oka w lustrze, takie jak po wydrukowaniu. Gdy pola nie da się odczytać albo ustawienie nie działa, panele są przygaszone i mówią dlaczego, a eksport czeka.</source>
        <translation>The panes show the print and the eye's view in the mirror live, as they will be once printed. While a field cannot be read or the setup cannot work, the panes are dimmed and say why, and export waits.</translation>
    </message>
    <message>
        <source>Eksportuj (%1) zapisuje wydruk w pełnej rozdzielczości; PDF drukuj w skali 100 %.</source>
        <translation>Export (%1) writes the print at full resolution; print a PDF at 100 % scale.</translation>
    </message>
    <message>
        <source>„Wyślij do okna klasycznego” wpisuje obraz i teksty parametrów do okna klasycznego, gdzie Do lustrowidy, Uzupelnij i Sprawdz widok pokażą ten sam widok.</source>
        <translation>“Send to the classic window” puts the picture and the parameter texts into the classic window, where the forward pass, Fill and Check view show the same view.</translation>
    </message>
    <message>
        <source>Zakończenie programu: %1.</source>
        <translation>Quit the program: %1.</translation>
    </message>
    <message>
        <source>%1 Studio: jak używać</source>
        <translation>%1 Studio: how to use it</translation>
    </message>
</context>
<context>
    <name>ImageFileDialog</name>
    <message>
        <source>Load image</source>
        <translation>Load image</translation>
    </message>
    <message>
        <source>Save image</source>
        <translation>Save image</translation>
    </message>
    <message>
        <source>Eksport wydruku</source>
        <translation>Export print</translation>
    </message>
</context>
<context>
    <name>MessageErrorBox</name>
    <message>
        <source>Nie pokazuj wiecej</source>
        <translation>Stop showing</translation>
    </message>
</context>
<context>
    <name>PassSummary</name>
    <message>
        <source>Ostatni przebieg, pikseli aparatu: %1. Na obrazie płaszczyzny: %2; na płaszczyźnie poza obrazem: %3; obok lustra: %4; odbite od płaszczyzny: %5; błędy: %6.</source>
        <translation>Last pass, camera pixels: %1. On the plane picture: %2; on the plane outside the picture: %3; past the mirror: %4; reflected away from the plane: %5; faults: %6.</translation>
    </message>
    <message>
        <source>Żaden piksel aparatu nie dotarł do obrazu płaszczyzny.</source>
        <translation>No camera pixel reached the plane picture.</translation>
    </message>
    <message>
        <source>Do obrazu płaszczyzny dotarło tylko %1 z %2 pikseli aparatu (%3%).</source>
        <translation>Only %1 of %2 camera pixels (%3%) reached the plane picture.</translation>
    </message>
    <message>
        <source>Ślad każdego piksela zakończył się błędem.</source>
        <translation>Every pixel&apos;s trace ended in a fault.</translation>
    </message>
    <message>
        <source>Prawdopodobna przyczyna: błędy w śladach promieni, które docierają do płaszczyzny.</source>
        <translation>Likely cause: faults in the traces of the rays that reach the plane.</translation>
    </message>
    <message>
        <source>Prawdopodobna przyczyna: lustro nie jest w kadrze aparatu.</source>
        <translation>Likely cause: the mirror is not in the camera&apos;s view.</translation>
    </message>
    <message>
        <source>Prawdopodobna przyczyna: odbicia biegną ponad horyzont, z dala od płaszczyzny.</source>
        <translation>Likely cause: the reflections run above the horizon, away from the plane.</translation>
    </message>
    <message>
        <source>Prawdopodobna przyczyna: obraz płaszczyzny jest za mały dla skali s1.</source>
        <translation>Likely cause: the plane picture is too small for the scale s1.</translation>
    </message>
    <message>
        <source>Prawdopodobna przyczyna: lustro zajmuje w kadrze aparatu tylko %1 pikseli. Zwiększ skalę aparatu s2 albo otwórz studio wydruku (Studio › Studio wydruku), które samo dobiera aparat do lustra.</source>
        <translation>Likely cause: the mirror covers only %1 camera pixels. Raise the camera's scale s2, or open the print studio (Studio › Print studio), which fits the camera to the mirror itself.</translation>
    </message>
</context>
<context>
    <name>PixelFaultBoxes</name>
    <message>
        <source>Błędy pikseli w tym przebiegu: %1. Pierwszy w pikselu (%2, %3): %4</source>
        <translation>Pixel faults in this pass: %1. The first at pixel (%2, %3): %4</translation>
    </message>
</context>
<context>
    <name>PrintSetting</name>
    <message>
        <source>Kula</source>
        <translation>Sphere</translation>
    </message>
    <message>
        <source>Walec</source>
        <translation>Cylinder</translation>
    </message>
    <message>
        <source>Stożek wierzchołkiem do góry</source>
        <translation>Cone, apex up</translation>
    </message>
    <message>
        <source>Stożek wierzchołkiem w dół</source>
        <translation>Cone, apex down</translation>
    </message>
    <message>
        <source>pionowy</source>
        <translation>portrait</translation>
    </message>
    <message>
        <source>poziomy</source>
        <translation>landscape</translation>
    </message>
    <message>
        <source>dowolny (większy obraz)</source>
        <translation>either (larger picture)</translation>
    </message>
    <message>
        <source>cały obraz</source>
        <translation>whole picture</translation>
    </message>
    <message>
        <source>wypełnij lustro (przycięty)</source>
        <translation>fill the mirror (cropped)</translation>
    </message>
    <message>
        <source>obrys lustra, krzyżyk, strzałka i opis</source>
        <translation>footprint, cross, arrow and legend</translation>
    </message>
    <message>
        <source>Lustro</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>Lustro, które masz. Zmiana rodzaju wpisuje jego typowe wymiary i miejsce oka.</source>
        <translation>The mirror you own. Choosing a kind fills in its usual size and where the eye is.</translation>
    </message>
    <message>
        <source>Średnica</source>
        <translation>Diameter</translation>
    </message>
    <message>
        <source>Średnica lustra: walca, kuli, podstawy stożka stojącego na podstawie, górnej krawędzi stożka odwróconego.</source>
        <translation>The mirror&apos;s diameter: of the cylinder, of the ball, of an apex-up cone at its base, of an apex-down cone at its top rim.</translation>
    </message>
    <message>
        <source>Wysokość</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Wysokość walca albo stożka, od końca do końca.</source>
        <translation>The cylinder&apos;s or the cone&apos;s height, from end to end.</translation>
    </message>
    <message>
        <source>Środek kuli nad kartką</source>
        <translation>Ball centre above the paper</translation>
    </message>
    <message>
        <source>Wysokość środka kuli nad kartką; połowa średnicy, gdy kula leży na kartce.</source>
        <translation>The height of the ball&apos;s centre above the paper; half the diameter when the ball rests on the sheet.</translation>
    </message>
    <message>
        <source>Wierzchołek nad kartką</source>
        <translation>Apex above the paper</translation>
    </message>
    <message>
        <source>Wysokość wierzchołka odwróconego stożka nad kartką (na podstawce).</source>
        <translation>The height of the apex-down cone&apos;s apex above the paper (on a stand).</translation>
    </message>
    <message>
        <source>Oko: odległość</source>
        <translation>Eye: distance</translation>
    </message>
    <message>
        <source>Odległość oka od osi lustra, w poziomie; 0: oko dokładnie nad lustrem. Oko patrzy od dolnej krawędzi kartki.</source>
        <translation>The eye&apos;s horizontal distance from the mirror&apos;s axis; 0: the eye right above the mirror. The eye looks from the sheet&apos;s bottom edge.</translation>
    </message>
    <message>
        <source>Oko: wysokość</source>
        <translation>Eye: height</translation>
    </message>
    <message>
        <source>Wysokość oka nad kartką.</source>
        <translation>The eye&apos;s height above the paper.</translation>
    </message>
    <message>
        <source>Oko: kąt</source>
        <translation>Eye elevation</translation>
    </message>
    <message>
        <source>Kąt oka nad kartką, widziany od podstawy osi lustra.</source>
        <translation>The eye&apos;s angle above the sheet, seen from the foot of the mirror&apos;s axis.</translation>
    </message>
    <message>
        <source>Papier</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>Format kartki: nazwa z listy albo wymiary, np. 210x297 albo 8,5x11in.</source>
        <translation>The sheet&apos;s size: a name from the list or its sides, e.g. 210x297 or 8.5x11in.</translation>
    </message>
    <message>
        <source>Układ</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Układ kartki; dowolny wybiera ten, który daje większy obraz.</source>
        <translation>Which way the sheet lies; either picks the one that gives the larger picture.</translation>
    </message>
    <message>
        <source>Margines</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>Margines z każdej strony kartki, którego drukarka nie zadrukuje.</source>
        <translation>The margin on every side of the sheet that the printer leaves blank.</translation>
    </message>
    <message>
        <source>Rozdzielczość</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Rozdzielczość wydruku w punktach na cal.</source>
        <translation>The print&apos;s resolution in dots per inch.</translation>
    </message>
    <message>
        <source>Dopasowanie</source>
        <translation>Fitting</translation>
    </message>
    <message>
        <source>Cały obraz widoczny w lustrze, albo obraz wypełniający wszystko, co lustro pokazuje z kartki, przycięty.</source>
        <translation>The whole picture visible in the mirror, or the picture covering all the mirror shows of the sheet, cropped.</translation>
    </message>
    <message>
        <source>Szerokość obrazu</source>
        <translation>Picture width</translation>
    </message>
    <message>
        <source>Szerokość obrazu, jaką widzi oko w lustrze, w milimetrach przy osi lustra.</source>
        <translation>The picture&apos;s width as the eye sees it in the mirror, in millimetres at the mirror&apos;s axis.</translation>
    </message>
    <message>
        <source>Miejsce lustra</source>
        <translation>Mirror position</translation>
    </message>
    <message>
        <source>Środek lustra od lewego górnego rogu kartki.</source>
        <translation>The mirror&apos;s centre from the sheet&apos;s top-left corner.</translation>
    </message>
    <message>
        <source>Znaczniki</source>
        <translation>Marks</translation>
    </message>
    <message>
        <source>Rysuje na wydruku miejsce lustra, kierunek do oka i opis ustawienia; bez nich wydruk zawiera tylko lustrowidę.</source>
        <translation>Draws the mirror&apos;s place, the direction to the eye and a legend of the setup on the print; without them the print holds the anamorphosis alone.</translation>
    </message>
    <message>
        <source>Skala drukarki</source>
        <translation>Printer scale</translation>
    </message>
    <message>
        <source>Skala, w jakiej drukarka drukuje, w procentach prawdziwego rozmiaru.</source>
        <translation>The scale at which the printer prints, in percent of true size.</translation>
    </message>
</context>
<context>
    <name>StartArguments</name>
    <message>
        <source>Tworzy lustrowidy: obrazy, które w lustrze (kuli, walcu albo stożku) stojącym na wydruku układają się w zamierzony obraz.</source>
        <translation>Makes mirror anamorphoses: pictures that come together, in a mirror (a sphere, a cylinder or a cone) standing on the print, into the intended picture.</translation>
    </message>
    <message>
        <source>OBRAZ</source>
        <translation>PICTURE</translation>
    </message>
    <message>
        <source>[OBRAZ]</source>
        <translation>[PICTURE]</translation>
    </message>
    <message>
        <source>Można otworzyć tylko jeden obraz.</source>
        <translation>Only one picture can be opened.</translation>
    </message>
    <message>
        <source>Otwiera studio wydruku, z OBRAZEM, jeśli podany.</source>
        <translation>Opens the print studio, with PICTURE if given.</translation>
    </message>
    <message>
        <source>Obraz do otwarcia w polu A1, jak Otworz A1 (albo w studiu).</source>
        <translation>A picture to open into A1, as Open A1 does (or into the studio).</translation>
    </message>
</context>
<context>
    <name>lustrowidy::app::PictureArea</name>
    <message>
        <source>Powiększ</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Pomniejsz</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Dopasuj do pola</source>
        <translation>Fit to box</translation>
    </message>
    <message>
        <source>Rozmiar rzeczywisty (100 %)</source>
        <translation>Actual size (100 %)</translation>
    </message>
</context>
<context>
    <name>lustrowidy::app::StudioWindow</name>
    <message>
        <source>Długość w milimetrach; można też dopisać jednostkę: cm albo in.</source>
        <translation>A length in millimetres; a unit may follow: cm or in.</translation>
    </message>
    <message>
        <source>nie wybrano</source>
        <translation>none chosen</translation>
    </message>
    <message>
        <source>Wybierz...</source>
        <translation>C&amp;hoose...</translation>
    </message>
    <message>
        <source>Wybiera obraz, który ma się ukazać w lustrze. Można też upuścić plik obrazu na to okno.</source>
        <translation>Chooses the picture that is to appear in the mirror. A picture file may also be dropped on this window.</translation>
    </message>
    <message>
        <source>Obraz</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>raport (.json) obok wydruku</source>
        <translation>report (.json) beside the print</translation>
    </message>
    <message>
        <source>Zapisuje obok wydruku raport: rozmiar, miejsce lustra i teksty parametrów okna klasycznego, które pokazują ten sam widok.</source>
        <translation>Writes a report beside the print: its size, the mirror&apos;s place and the classic window&apos;s parameter texts that show the same view.</translation>
    </message>
    <message>
        <source>Eksportuj...</source>
        <translation>&amp;Export...</translation>
    </message>
    <message>
        <source>Wyślij do okna klasycznego</source>
        <translation>&amp;Send to the classic window</translation>
    </message>
    <message>
        <source>Wpisuje obraz (do A1), teksty parametrów i rodzaj lustra do okna klasycznego; tam Do lustrowidy, Uzupelnij i Sprawdz widok pokażą ten sam widok.</source>
        <translation>Puts the picture (into A1), the parameter texts and the mirror into the classic window; there To anamorphosis, Fill and Check view show the same view.</translation>
    </message>
    <message>
        <source>Przerwij</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Wybierz obraz albo upuść tu plik obrazu.</source>
        <translation>Choose a picture, or drop a picture file here.</translation>
    </message>
    <message>
        <source>Wydruk</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Kartka, jak wyjdzie z drukarki: lustrowida, obrys lustra i znaczniki na zadrukowanym polu, w ramce kartki.</source>
        <translation>The sheet as it comes out of the printer: the anamorphosis, the mirror&apos;s footprint and the marks on the printable area, within the sheet&apos;s outline.</translation>
    </message>
    <message>
        <source>Widok oka w lustrze</source>
        <translation>The eye&apos;s view in the mirror</translation>
    </message>
    <message>
        <source>Co oko zobaczy w lustrze stojącym na wydruku.</source>
        <translation>What the eye will see in the mirror standing on the print.</translation>
    </message>
    <message>
        <source>Najpierw wybierz obraz.</source>
        <translation>Choose a picture first.</translation>
    </message>
    <message>
        <source>Zapisano %1.</source>
        <translation>Saved %1.</translation>
    </message>
    <message>
        <source>Eksport przerwany: nie zapisano żadnego pliku.</source>
        <translation>Export stopped: no file was written.</translation>
    </message>
    <message>
        <source>Zapisuje wydruk w pełnej rozdzielczości (%1): PDF (drukowany w skali 100 % ma prawdziwe wymiary), PNG, TIFF albo JPEG.</source>
        <translation>Writes the print at full resolution (%1): PDF (printed at 100 % it has its true size), PNG, TIFF or JPEG.</translation>
    </message>
    <message>
        <source>Przerywa eksport (%1); nie zostaje żaden plik.</source>
        <translation>Stops the export (%1); no file is left.</translation>
    </message>
    <message>
        <source>Wydruk ma %1 x %2 pikseli: za dużo dla czterech pól okna klasycznego. Zmniejsz rozdzielczość.</source>
        <translation>The print is %1 x %2 pixels: too many for the classic window&apos;s four slots. Lower the resolution.</translation>
    </message>
    <message>
        <source>Plik %1 już istnieje. Zastąpić go raportem wydruku?</source>
        <translation>%1 already exists. Replace it with the print&apos;s report?</translation>
    </message>
    <message>
        <source>Plik %1 jest ucięty: brakująca część obrazu jest szara.</source>
        <translation>The file %1 is cut short: the part of the picture it lacks shows grey.</translation>
    </message>
    <message>
        <source>Zakres: %1.</source>
        <translation>Range: %1.</translation>
    </message>
    <message>
        <source>Eksport czeka: %1</source>
        <translation>Export waits: %1</translation>
    </message>
    <message>
        <source>Plik</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Zakończ</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Pomoc</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Jak używać studia</source>
        <translation>How to use the studio</translation>
    </message>
</context>
<context>
    <name>lustrowidy::app::TForm1</name>
    <message>
        <source>Lustrowida (ax, ay, az, nx, ny, nz, s1)</source>
        <translation>Plane (ax, ay, az, nx, ny, nz, s1)</translation>
    </message>
    <message>
        <source>Aparat projekcyjny (ox, oy, oz, gx, gy, gz, s2)</source>
        <translation>Camera (ox, oy, oz, gx, gy, gz, s2)</translation>
    </message>
    <message>
        <source>Stożek V (sx, sy, sz, tg α)</source>
        <translation>Cone V (sx, sy, sz, tg α)</translation>
    </message>
    <message>
        <source>Kula (kx, ky, kz, kr)</source>
        <translation>Sphere (kx, ky, kz, kr)</translation>
    </message>
    <message>
        <source>Stożek A (sx, sy, sz, tg α)</source>
        <translation>Cone A (sx, sy, sz, tg α)</translation>
    </message>
    <message>
        <source>Walec (wx, wy, wz, wr)</source>
        <translation>Cylinder (wx, wy, wz, wr)</translation>
    </message>
    <message>
        <source>Plik</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Otworz A1</source>
        <translation>&amp;Open A1</translation>
    </message>
    <message>
        <source>Otworz B2</source>
        <translation>Open &amp;B2</translation>
    </message>
    <message>
        <source>Zapisz A2</source>
        <translation>Save &amp;A2</translation>
    </message>
    <message>
        <source>Zapisz B1</source>
        <translation>Save B&amp;1</translation>
    </message>
    <message>
        <source>Zapisz B2</source>
        <translation>&amp;Save B2</translation>
    </message>
    <message>
        <source>Transformuj</source>
        <translation>&amp;Transform</translation>
    </message>
    <message>
        <source>Do lustrowidy</source>
        <translation>&amp;Make anamorphosis</translation>
    </message>
    <message>
        <source>Uzupelnij</source>
        <translation>&amp;Fill gaps</translation>
    </message>
    <message>
        <source>Sprawdz widok</source>
        <translation>&amp;Check view</translation>
    </message>
    <message>
        <source>Zakończ</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Jak używać</source>
        <translation>&amp;How to use</translation>
    </message>
    <message>
        <source>O programie</source>
        <translation>&amp;About Lustrowidy</translation>
    </message>
    <message>
        <source>Pomoc</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Przerwij</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Przerywa przekształcenie po bieżącym wierszu (%1); to, co już policzono, zostaje.</source>
        <translation>Stops the transform after the current row (%1); what is done so far stays.</translation>
    </message>
    <message>
        <source>Powiększenie: Ctrl i kółko myszy; prawy przycisk myszy otwiera menu powiększenia.</source>
        <translation>Zoom: Ctrl and the mouse wheel; the right mouse button opens the zoom menu.</translation>
    </message>
    <message>
        <source>Można tu upuścić plik obrazu.</source>
        <translation>You can drop a picture file here.</translation>
    </message>
    <message>
        <source>A1 · źródło</source>
        <translation>A1 · source</translation>
    </message>
    <message>
        <source>A1, źródło: obraz, który ma się ukazać w lustrze; każdy jego piksel to piksel kadru aparatu.</source>
        <translation>A1, source: the picture that is to appear in the mirror; each of its pixels is a pixel of the camera&apos;s frame.</translation>
    </message>
    <message>
        <source>A2 · widok aparatu</source>
        <translation>A2 · camera view</translation>
    </message>
    <message>
        <source>A2, widok aparatu: co aparat widzi w lustrze (granatowe: odbicie mija płaszczyznę, czarne: promień mija lustro).</source>
        <translation>A2, camera view: what the camera sees in the mirror (navy: the reflection misses the plane, black: the ray misses the mirror).</translation>
    </message>
    <message>
        <source>B1 · surowa lustrowida</source>
        <translation>B1 · raw anamorphosis</translation>
    </message>
    <message>
        <source>B1, surowa lustrowida: piksele A1 przeniesione na płaszczyznę, z lukami między nimi.</source>
        <translation>B1, raw anamorphosis: the pixels of A1 carried onto the plane, with gaps between them.</translation>
    </message>
    <message>
        <source>B2 · uzupełniona lustrowida</source>
        <translation>B2 · filled anamorphosis</translation>
    </message>
    <message>
        <source>B2, uzupełniona lustrowida: B1 z wypełnionymi lukami, gotowa do wydruku; wczytana z pliku służy do sprawdzenia widoku.</source>
        <translation>B2, filled anamorphosis: B1 with its gaps filled, ready to print; loaded from a file, it is what Check view looks at.</translation>
    </message>
    <message>
        <source>Przerwano w wierszu %1 z %2: obrazy pokazują wynik częściowy.</source>
        <translation>Stopped at row %1 of %2: the pictures show a partial result.</translation>
    </message>
    <message>
        <source>Studio</source>
        <translation>&amp;Studio</translation>
    </message>
    <message>
        <source>Studio wydruku...</source>
        <translation>&amp;Print studio...</translation>
    </message>
    <message>
        <source>Okno klasyczne właśnie liczy: wyślij jeszcze raz, gdy skończy.</source>
        <translation>The classic window is busy: send again once it has finished.</translation>
    </message>
</context>
</TS>
