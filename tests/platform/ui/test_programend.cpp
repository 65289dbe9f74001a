// The closing code of the libraries is read ahead of the program's end: a closing page that the system
// had put out of memory is back in it without being run.
#include "platform/ui/ProgramEnd.h"

#include <QFile>
#include <QtTest>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Bibliothek {
    QString datei;
    uintptr_t basis = 0;
};

int sammle(dl_phdr_info* info, size_t, void* daten) {
    if (info->dlpi_name && info->dlpi_name[0] == '/')
        static_cast<QList<Bibliothek>*>(daten)->append({QFile::decodeName(info->dlpi_name), info->dlpi_addr});
    return 0;
}

// The ".fini" section as the open library file says, read from its section headers: its address and
// its place in the file. Only the headers are read, not the whole library.
std::pair<uintptr_t, off_t> finiImFile(QFile& f) {
    const qint64 groesse = f.size();
    const uchar* elf = groesse >= qint64(sizeof(Elf64_Ehdr)) ? f.map(0, groesse) : nullptr;
    if (!elf) return {};
    std::pair<uintptr_t, off_t> fini;
    const auto* kopf = reinterpret_cast<const Elf64_Ehdr*>(elf);
    const qint64 tabelleEnde = qint64(kopf->e_shoff) + qint64(kopf->e_shnum) * qint64(sizeof(Elf64_Shdr));
    if (kopf->e_shstrndx < kopf->e_shnum && tabelleEnde <= groesse) {
        const auto* abschnitte = reinterpret_cast<const Elf64_Shdr*>(elf + kopf->e_shoff);
        const Elf64_Shdr& namenTabelle = abschnitte[kopf->e_shstrndx];
        const char* namen = reinterpret_cast<const char*>(elf) + namenTabelle.sh_offset;
        const qint64 namenEnde = qint64(namenTabelle.sh_offset) + qint64(namenTabelle.sh_size);
        // ".fini" and its end fit the name table: no name is read beyond it.
        for (int i = 0; i < kopf->e_shnum && namenEnde <= groesse; ++i)
            if (abschnitte[i].sh_name + sizeof(".fini") <= namenTabelle.sh_size &&
                qstrcmp(namen + abschnitte[i].sh_name, ".fini") == 0)
                fini = {abschnitte[i].sh_addr, off_t(abschnitte[i].sh_offset)};
    }
    f.unmap(const_cast<uchar*>(elf));
    return fini;
}

bool imSpeicher(void* seite) {
    unsigned char da = 0;
    return mincore(seite, size_t(sysconf(_SC_PAGESIZE)), &da) == 0 && (da & 1);
}

} // namespace

class TestProgramEnd : public QObject {
    Q_OBJECT
private slots:
    void schlusscodeWirdVorgelesen() {
        QList<Bibliothek> bibliotheken;
        dl_iterate_phdr(sammle, &bibliotheken);
        QVERIFY(!bibliotheken.isEmpty());
        const uintptr_t seitengroesse = uintptr_t(sysconf(_SC_PAGESIZE));
        // A library whose closing page the system lets go of, as after a busy disk's writes pushed it
        // out; one that this process or another has in use stays.
        void* seite = nullptr;
        for (const Bibliothek& b : std::as_const(bibliotheken)) {
            QFile f(b.datei);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const auto [fini, imFile] = finiImFile(f);
            if (fini == 0) continue;
            void* s = reinterpret_cast<void*>((b.basis + fini) & ~(seitengroesse - 1));
            posix_fadvise(f.handle(), imFile & ~off_t(seitengroesse - 1), off_t(seitengroesse),
                          POSIX_FADV_DONTNEED);
            if (!imSpeicher(s)) {
                seite = s;
                break;
            }
        }
        if (!seite) QSKIP("the system keeps every library's closing page in memory");
        ui::readClosingCodeAhead();
        QTRY_VERIFY_WITH_TIMEOUT(imSpeicher(seite), 60000);
    }
};

QTEST_GUILESS_MAIN(TestProgramEnd)
#include "test_programend.moc"
