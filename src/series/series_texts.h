#pragma once

namespace hk240 {

// Messages about series files (UTF-8); "%1" stands for the file name without directory and ".bin".
inline constexpr const char *SeriesSaveErrorText = "Błąd zapisu pliku serii!";
inline constexpr const char *SeriesReadErrorText = "Błąd odczytu pliku serii !!!";
inline constexpr const char *CompanionCreatedText = "Utworzono plik o nazwie: %1kopia.";
inline constexpr const char *CompanionAccessText =
    "Brak dostępu do danych w pliku %1 !!!\n\nPlik zawiera oryginalną, niezmodyfikowaną serię danych.\n\n"
    "Aby uzyskać dostęp do danych należy wykonać\nkopię pliku z serią oraz zmienić jego nazwę.";
inline constexpr const char *CompanionSaveRefusedText =
    "Nie można zapisać zmian w pliku %1 !!!\n\nPlik zawiera oryginalną, niezmodyfikowaną serię danych.\n\n"
    "Aby zmienić dane należy wykonać\nkopię pliku z serią oraz zmienić jego nazwę.";
inline constexpr const char *CompanionNotMadeText =
    "Nie można utworzyć pliku %1kopia !!!\n\nDane serii nie zostały zmienione.";
// Follows SeriesSaveErrorText when an alteration was not saved.
inline constexpr const char *SeriesUnchangedText = "\n\nDane serii nie zostały zmienione.";

} // namespace hk240
