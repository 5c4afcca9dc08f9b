#pragma once

// The editors of the rows that hang on one validity of a surcharge set (ad valorem by airport
// pair and by city pair, pick-up and delivery models by airport pair) share this base: the key
// of the validity (client group, validity date, set number) handed over by the surcharge screen
// through setParametros, the list of the validity's rows in `Qry` (each row shown is the record
// of the tool bar), "Excluir Tudo" (every row of the validity, action "X") and "Importar" (a
// workbook through the import convention of the frame). They work standalone as well as
// embedded in a page of the surcharge screen, which hides their "Sair".
//
// The query selects by :sig_grupocliente, :seq_generalidade and :vigencia, in that order; the
// record procedure answers the group and the set (two-key mode), the date stays the key's.
//
// Objects: ExcluirTudo, Importar, DBGrid1.

#include <QDate>

#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UCadModel.h"
#include "tariffs/UEditorGeneralidade.h"

class TFCadGeneralidadeItemBase : public TFCadModel, public IEditorGeneralidade {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeItemBase(QWidget* parent = nullptr);

    // Keeps the key of the validity and reopens the list for it.
    void setParametros(const QString& grupo, const QString& vigencia, const QString& modelo);
    void setParametros(const ChaveGeneralidade& chave) override
    {
        setParametros(chave.grupo, chave.vigencia, chave.modelo);
    }
    // Embedded in a page of the surcharge screen, without its own Sair.
    void EmbuteEm(QWidget* pai) override { EmbuteEditorGeneralidade(this, pai, Sair); }
    const QString& Grupo() const { return m_grupo; }
    const QString& Modelo() const { return m_modelo; }
    const QDate& Vigencia() const { return m_vigencia; }

    void IncluirClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void ExcluirTudoClick();
    void ImportarClick();

    QPushButton* ExcluirTudo;
    QPushButton* Importar;

protected:
    // Adds "Excluir Tudo" and "Importar" to the tool bar, hides Pesquisar; the descendant calls
    // it after SetVar and FormCreate.
    void PreparaBarra();
    void EscondeBotao(QWidget* botao);
    // The workbook layout of "Importar".
    virtual LayoutImportacao Layout() const = 0;
    // Reopens the list for the key; the button states follow.
    void AbreLista();
    // Writes the key of the validity into the row being edited.
    void GravaChaveNaLinha();

private:
    void acompanha(QWidget* origem, QWidget* copia);
    QString m_grupo;
    QString m_modelo;
    QDate m_vigencia;
};
