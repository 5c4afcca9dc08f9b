#pragma once

// The small editors of the lists a surcharge validity keeps (payer classifications, vehicle
// classes plain, by loadings and by kilometres, the delivery fee by weight) share this screen:
// the rows of one validity in a grid under the fields of the current row, the standard tool bar
// (Pesquisar hidden; Alterar and Sair as the member says) and the member's record procedure.
//
// The surcharge screen embeds them in its pages (EmbuteEm) or shows one as a dialog; either way
// it keys the editor with setParametros (client group, validity date as "dd/mm/yyyy", set
// number), which reopens the list. A new row takes the key; after a save, a delete or a cancel
// the list shows every row of the validity again. The reason for a change (type 5) is asked at
// the first save or delete of an editor and not again in its life; a member may ask none.
//
// A member is described by a MembroListaVigencia; its class declares its fields with
// MontaCampos.
//
// Objects: ToolBar (Incluir ... Sair), DBGrid1, the member's fields.

#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"
#include "tariffs/UEditorGeneralidade.h"

struct MembroListaVigencia {
    QString classe;        // object name ("FCadGeneralidadeTxEntrega")
    QString titulo;        // caption; empty shows none
    QString tabela;        // "dbo.generalidadeitem_txentrega"
    QString ordem;         // order of the list ("limite_kg"); empty: none
    QString procedimento;  // record procedure
    QString retorno;       // its first output parameter ("@RET_SIG_GRUPOCLIENTE")
    bool alterar = false;  // Alterar shown
    bool sair = true;      // Sair shown
    bool pedeMotivo = true;
    std::vector<korv::ui::GridColumn> colunas;
    // Values of a new row besides its key (field, value).
    std::vector<std::pair<QString, QVariant>> valoresIniciais = {};
};

class TFCadGeneralidadeListaVigencia : public TFCadModel, public IEditorGeneralidade {
    Q_OBJECT
public:
    const MembroListaVigencia& Membro() const { return m_membro; }

    // Keeps the key and reopens the list for it (a blank group leaves it empty).
    void setParametros(const QString& grupo, const QString& vigencia, int modelo);
    void setParametros(const ChaveGeneralidade& chave) override
    {
        setParametros(chave.grupo, chave.vigencia, chave.modelo.trimmed().toInt());
    }
    const QString& Grupo() const { return m_grupo; }
    const QDate& Vigencia() const { return m_vigencia; }
    int Modelo() const { return m_modelo; }
    bool TemChave() const { return !m_grupo.isEmpty() && m_vigencia.isValid(); }
    // Whether the reason was given in this editor (it is not asked again).
    bool MotivoDado() const { return m_motivoDado; }

    // Puts the editor in `pai` as a child widget without its own Sair (the host closes it).
    void EmbuteEm(QWidget* pai) override;

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;

    korv::ui::DBGrid* DBGrid1 = nullptr;

protected:
    TFCadGeneralidadeListaVigencia(MembroListaVigencia membro, QWidget* parent);
    // Declares the member's fields above the grid of the list and finishes the screen.
    void MontaCampos(std::vector<LinhaCampos> linhas);
    // The buttons by the rights and the list's state; nothing is added without a key.
    void AtualizaBotoes();

private:
    void abreLista();
    void pedeMotivo();

    MembroListaVigencia m_membro;
    QString m_grupo;
    QDate m_vigencia;
    int m_modelo = 0;
    bool m_motivoDado = false;
};

// The vehicle class of a row of the vehicle members: read only, chosen through the
// vehicle-class lookup (a cancelled lookup empties it).
CampoTela CampoClassificacaoVeiculo();
// A value typed on the member's rows.
CampoTela CampoValorVigencia(const char* campo, const char* rotulo, const char* nome, bool obrigatorio = false);

// Hides a button of a tool bar (through its action: the bar keeps its widgets' visibility).
void EscondeBotaoBarra(QAbstractButton* botao);
