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

// The journal of changes beside a series file; "%1" is the journal's full path.
inline constexpr const char *JournalNotWrittenText =
    "Nie można zapisać zmiany w dzienniku %1 !!!\n\nDane serii zostały zapisane.";
inline constexpr const char *JournalForeignText =
    "Plik %1 nie jest dziennikiem zmian serii i nie został zmieniony.\n\nZmiana nie została zapisana w "
    "dzienniku; dane serii zostały zapisane.";

} // namespace hk240
