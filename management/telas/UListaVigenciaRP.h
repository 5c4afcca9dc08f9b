#pragma once

// A cost list of the result-analysis tables kept by validity date or by period: the entry of a
// new validity, the master list ("Vigências", or the periods) with its delete button, and the
// detail list that follows the selected master row. The screen names every control and dataset;
// this class keeps their behaviour.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/DBGrid.h"

class QAbstractButton;
class QGroupBox;
class QWidget;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DataSource;
class MaskEdit;
}  // namespace korv::ui

struct DeclaracaoVigenciaRP {
    QString incluiVigencia, excluiVigencia;  // the declared actions (handler names) of the validity
    QString tabelaVigencia;
    QString sqlDetalhe;            // the detail rows of the master key (its one parameter)
    // A long detail list ordered by its first column, a code, with the newest row of a code
    // first: the newest row of the master key (first parameter) and code (second). An add then
    // reads that row alone.
    QString sqlIncluida = {};
    std::vector<korv::ui::GridColumn> colunasDetalhe;
    // Object names of the controls and datasets, as the screen calls them.
    QString edtVigencia, btnIncluirVigencia, gridVigencia, btnExcluirVigencia, qryVigencia, dsVigencia;
    QString qryDetalhe, dsDetalhe, gridDetalhe;
    // A period master gives its list, key and columns; it has no date entry of its own (the
    // screen builds the two dates).
    QString sqlMestre = {};
    QString campoChave = QStringLiteral("ID_VIGENCIA");
    std::vector<korv::ui::GridColumn> colunasMestre = {};
};

class TListaVigenciaRP : public QObject {
    Q_OBJECT
public:
    TListaVigenciaRP(QWidget* tela, DeclaracaoVigenciaRP declaracao);

    // The entry "Vigência" with its add button, and the group "Vigências".
    QWidget* entradaVigencia() const { return m_entrada; }
    QGroupBox* grupoVigencias() const { return m_grupo; }

    // The key of the selected validity or period; 0 when the list is empty.
    int idVigencia() const;
    // The screen's handler of a change of the selected validity (it calls segueVigencia);
    // without one the list follows the validity itself.
    std::function<void()> mudancaVigencia;
    // Follows the selected validity: the detail list is read again only when it changed.
    void segueVigencia();
    // Reopens the detail list for the selected validity (empty without one).
    void reabreDetalhe();
    // Shows the row just added for `codigo` without reading the whole list again (the list is
    // reopened when the screen declares no such read or the row is not found). It becomes the
    // current row.
    void mostraIncluida(const QString& codigo);
    // Reopens the validity list on its first row (the detail list follows it).
    void reabreVigencias();
    // The add and delete of a validity (the screen's handlers call them).
    void incluiVigencia();
    void excluiVigencia();

    korv::db::Dataset* QryVigencia;
    korv::ui::DataSource* DSVigencia;
    korv::ui::MaskEdit* EdtVigencia;
    QAbstractButton* BtnIncluirVigencia;
    korv::ui::DBGrid* GridVigencia;
    QAbstractButton* BtnExcluirVigencia;
    korv::db::Dataset* QryDetalhe;
    korv::ui::DataSource* DSDetalhe;
    korv::ui::DBGrid* GridDetalhe;

private:
    void mudouVigencia() { mudancaVigencia ? mudancaVigencia() : segueVigencia(); }
    QWidget* m_tela;
    DeclaracaoVigenciaRP m_declaracao;
    QWidget* m_entrada;
    QGroupBox* m_grupo;
    korv::db::Dataset* m_qryIncluida = nullptr;
    int m_idDetalhe = -1;
};
