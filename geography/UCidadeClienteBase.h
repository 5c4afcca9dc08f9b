#pragma once

// The common screen of the client city rules: a client's own locality, serving airport code or
// redispatch for a city, and the same three as route exceptions for a pair of origin and
// destination cities. The clerk picks a city (the origin of an exception), sees the clients that
// have a rule for it in the list, and includes, changes or deletes one rule at a time; the list
// shows the rule selected and stays locked while a rule is being typed, so a change always
// applies to the rule shown. "Excluir Tudo" deletes the rules of the client shown; "Importar"
// loads a sheet. Each screen is a small descendant giving its configuration.
//
// Objects: GrdCli (the list), SB_PesqCidade1 (the city, or an exception's origin), SB_PesqCidade
// (an exception's destination), SB_PesqCliente, the value (cbLocalidade, cbRedespacho, or the
// field SIG_SIGLAAEREA with its lookup), cbCriterioOrigem, cbCriterioDestino, cbAplicaDestino on
// the exceptions that have them, excluirVigencia, Importar.

#include <QComboBox>

#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"

enum class ValorCidadeCliente { Localidade, SiglaAerea, Redespacho };

struct ConfigCidadeCliente {
    QString objeto;
    QString titulo;
    QString nivel4;  // empty: the rights of the level-3 item "Cidade"
    QString tabela;
    QString procedimento;
    ValorCidadeCliente valor;
    bool excecao = false;    // keyed by origin city, destination city and client
    bool criterios = false;  // the criteria and "Aplica no Destino" of the exception
    bool semAlterar = false; // a rule is changed by deleting and including it
    QString ordemLista;
    std::vector<korv::ui::GridColumn> colunas;
    QString perguntaExclusao;
    // The question of "Excluir Tudo" (the locality screens ask twice: interior, then capital).
    QString perguntaExclusaoTotal;
    // The list's search by a double click: the column compared and the prompt (empty: none).
    QString colunaBusca;
    QString promptBusca;
    LayoutImportacao importacao;
};

class TFCadCidadeClienteBase : public TFCadModel {
    Q_OBJECT
public:
    TFCadCidadeClienteBase(const ConfigCidadeCliente& config, QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void excluirVigenciaClick();
    void ImportarClick();
    // The city lookup of the origin (or of the rule's city) and of an exception's destination.
    void SB_PesqCidadeClick(bool destino);
    void SB_PesqClienteClick();
    // The double click of the list: moves to the first row starting with the text asked.
    void GrdCliDblClick();

    // The city whose rules the list shows (an exception's origin), 0 when none.
    int Cidade() const { return m_cidade; }

    korv::ui::DBGrid* GrdCli;
    korv::db::Dataset* QryCli;
    QComboBox* cbValor = nullptr;  // locality or redispatch
    QComboBox* cbCriterioOrigem = nullptr;
    QComboBox* cbCriterioDestino = nullptr;
    QComboBox* cbAplicaDestino = nullptr;
    QAbstractButton* SB_PesqCidade1;
    QAbstractButton* SB_PesqCidade = nullptr;
    QAbstractButton* SB_PesqCliente;
    QPushButton* excluirVigencia;
    QPushButton* Importar;

protected:
    void HabilitaCampos(bool habilitado) override;
    // The first Incluir does not open the origin lookup (the airport-code exceptions' screen).
    bool PulaPesquisaInclusao = false;

private:
    void montaTela();
    QString campoCidade() const { return m_config.excecao ? QStringLiteral("COD_CIDADE_ORIGEM") : QStringLiteral("COD_CIDADE"); }
    // Reads the list of the city again, positioned on the rule shown when it is still there.
    void abreLista();
    // The rule of the list's current row into the edit buffer.
    void mostraLinhaDaLista();
    // The value and flags of the rule shown into the combos (defaults with none).
    void mostraCombos();
    void gravaCombos();
    // Runs the record procedure with "X" or "Y" for the client of the rule shown.
    void excluiDoCliente(const QString& tipo, const QString& cnpj);
    QStringList chavesDaLinha(const korv::db::Dataset& dados) const;

    ConfigCidadeCliente m_config;
    int m_cidade = 0;
    bool m_movendoLista = false;
};
