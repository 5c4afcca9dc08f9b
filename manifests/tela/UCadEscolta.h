#pragma once

// "Cadastro de Escolta": one escort contract hired from an escort company, and on its second tab
// the dispatch notes it covered, added one by one or every note of an AWB at once. The screen
// cancels and settles escorts, prints one and opens the escort spreadsheet of the general
// reports. The notes' tab opens only for an escort that was saved or found.

#include <QLineEdit>
#include <QTabWidget>
#include <memory>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "forms/UCadModel.h"
#include "manifests/modelo/UEscolta.h"

namespace korv::ui {
class DBGrid;
}

class TFCadEscolta : public TFCadModel, public AbreDocumentoTela {
    Q_OBJECT
public:
    explicit TFCadEscolta(QWidget* parent = nullptr);
    ~TFCadEscolta() override;

    // Shows the escort of this business key; nothing happens when there is none.
    void abreEscolta(const QString& codigo, const QString& empresa);
    // The document opener's entry: the code is the escort company, the number the escort code.
    void AbreDocumento(const QString& codigo, const QString& numero) override;

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void ExcluirClick() override;
    void PesquisarClick() override;
    void PageControl1Change();
    void IncluirItemClick();
    void ExcluirItemClick();
    void BitBtn4Click();
    void LiquidarClick();
    void SB_PesqSiglaAereaClick();
    void DBGridEscoltaXNDDblClick();
    void ImprimirClick();
    void PlanilhaClick();
    void BitBtn1Click();
    void BitBtn2Click();

    TEscolta& Escolta() { return *m_escolta; }

    QTabWidget* PageControl1;
    QWidget* TabEscolta;
    QWidget* TabEscoltaXND;
    QPushButton* Imprimir;
    QPushButton* Planilha;
    QPushButton* IncluirItem;
    QPushButton* ExcluirItem;
    QPushButton* Liquidar;
    QPushButton* BitBtn4;
    QAbstractButton* SB_PesqSiglaAerea;
    QLineEdit* EdtGrupo;
    QLineEdit* EdtND;
    korv::ui::DBGrid* DBGridEscoltaXND;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaAbaNotas();
    // Shows the escort of this id (none: the screen empty) and whether its notes may be seen.
    void mostraEscolta(int id);
    void reabreNotas();
    void perguntaMotivoDespesa();
    bool escoltaMostrada() const;
    int idEscolta() const;
    QString codigo() const;
    QString empresa() const;

    std::unique_ptr<TEscolta> m_escolta;
    bool m_abaNotasPermitida = false;
};
