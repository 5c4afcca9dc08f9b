#pragma once

// The workstation settings (Korvelta.ini) and the saved grid layouts (Korvelta_grids.ini), both
// in the user's configuration folder. A read looks at the file's stamp (size, times, inode) and
// reads it again only when it changed; a write rewrites the file at once: a value written by one
// screen, or by another program, is seen by the next reader.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QWidget;

namespace korv::ui {
class DBGrid;
}

// A settings file read and written the way the workstation files always were: "[section]" and
// "key=value" lines; section and key names ignore letter case; values are trimmed text and a
// pair of quotes around a value is dropped; the first of repeated sections or keys counts.
// Writing keeps every other line of the file as it was.
class ArquivoIni {
public:
    explicit ArquivoIni(QString caminho) : m_caminho(std::move(caminho)) {}
    const QString& caminho() const { return m_caminho; }

    // The value, or nothing when the key (or the file) is absent.
    std::optional<QString> le(const QString& secao, const QString& chave) const;
    QString le(const QString& secao, const QString& chave, const QString& padrao) const;
    // Failures to write throw std::runtime_error.
    void grava(const QString& secao, const QString& chave, const QString& valor);
    void apagaChave(const QString& secao, const QString& chave);
    void apagaSecao(const QString& secao);

private:
    QStringList linhas() const;
    void salva(const QStringList& linhas) const;
    QString m_caminho;
};

// The folder of both files: the environment variable KORVELTA_PASTA_CONFIG or the user's
// configuration folder ("korvelta" below it).
QString PastaConfiguracao();
QString ArquivoIniEstacao();  // Korvelta.ini
QString ArquivoIniGrades();   // Korvelta_grids.ini

// Reads Korvelta.ini. "Mail"/"Outlook" always answers "false"; with the switch "vspace"
// "IMPRESSO"/"ND" answers "LOCAL DE ENTREGA" and "IMPRESSO"/"NDNOVA" an empty text (both tests
// exact, with letter case). A failure to read answers an empty text.
QString LeIni(const QString& secao, const QString& chave, const QString& padrao = {});
void GravaIni(const QString& secao, const QString& chave, const QString& valor);
// A secret of this workstation: the environment variable when set, else the key of Korvelta.ini
// while that file is readable by its owner alone (empty otherwise).
QString LeSenhaProtegida(const QString& secao, const QString& chave, const char* variavelAmbiente);
void ApagaChaveIni(const QString& secao, const QString& chave);

// The last value saved for a control: the form's name is the section, the control's the key.
QString LeIniEdit(const QWidget* form, const QWidget* edit);
QString LeIniCombo(const QWidget* form, const QWidget* combo);
// Saves the control's text (an edit's text, a combo box's current text).
void GravaIniControle(const QWidget* form, const QWidget* control);

// The remembered filters of a lookup dialog: "Edit01".."Edit10" and then "Filtro01",
// "Filtro11", "Filtro02", "Filtro22", "Filtro03", "Filtro33", all sixteen every time.
void GravaFiltrosPesquisa(const QString& secao, const std::array<QString, 10>& edits,
                          const std::array<QString, 6>& filtros);

// Grid layouts, one section per grid ("Form.Grid"); per column title T the keys T ("1" shown,
// "0" hidden), T + "Width" and T + "FieldName".
void GravaColunasGrade(const korv::ui::DBGrid& grid);
void CarregaColunasGrade(korv::ui::DBGrid& grid);
