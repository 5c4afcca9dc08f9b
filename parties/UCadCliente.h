#pragma once

// Clients (table CLIENTE, key CODIGO_CNPJ_CPF, a CNPJ or a CPF): identity, the own, billing and
// delivery addresses with the billing party, the tariff groups, the commercial agreement and the
// credit standing (these two under named rights), and the history of the client's saves. The screen of menu
// Cadastro > Clientes; as a picker it leaves the shown client's tax id, person type, name and
// classification in RetornoPesquisa1 to 4 (all four blank when no client is shown). A caller
// that wants one client shown writes its tax id in CnpjCpfPesquisa and calls PesquisarClick.

#include "forms/UCadModel.h"

class QLineEdit;
class QRadioButton;
class QTabWidget;
class QAbstractButton;
struct EnderecoCEP;
class TEstadoCidade;

class TFCadCliente : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCliente(QWidget* parent = nullptr);

    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;

    // A client to show at the next Pesquisar without the lookup; used once.
    QString CnpjCpfPesquisa;

    // One address of the client: its fields and the state and city edits that stand for its
    // city code.
    struct Endereco {
        QString log, rua, numero, complemento, bairro, cidade, cep;
        TEstadoCidade* Local = nullptr;
    };
    Endereco Proprio;
    Endereco Cobranca;
    Endereco Entrega;

    QTabWidget* pgCtrlComprovEntrega;
    korv::db::Dataset* Qry_Alteracoes;
    QLineEdit* Edt_RazaoCob;
    QAbstractButton* SB_PesqCliCob;
    QRadioButton* RB_Capital;
    QRadioButton* RB_Interior;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void carregaRegistro(const QString& acao);
    void montaTela();
    QWidget* montaIdentificacao(QWidget* pai);
    QWidget* montaEndereco(QWidget* pai, const QString& titulo, const QString& sufixo, Endereco& endereco,
                           bool obrigatorio);
    QWidget* montaCobranca(QWidget* pai);
    QWidget* montaGrupos(QWidget* pai);
    QWidget* montaLocalizacao(QWidget* pai);
    QWidget* montaAcordoCredito(QWidget* pai);
    bool temDireito(const QString& nome);
    void leDireitos();
    void aplicaDireitos();
    void ligaEndereco(Endereco& endereco);
    void ligaEnderecoProprio();
    void ligaCopias();

    bool editando() const;
    void abreAlteracoes();
    void mostraLinha();
    void mostraCobranca();
    void mostraLocalizacao();
    void preencheCep(Endereco& endereco, const EnderecoCEP& achado);
    void saiCep(Endereco& endereco);
    void saiCnpjCpf();
    void saiCnpjCpfCobranca();
    void pesquisaCobranca();
    void copiaSeVazio(const QString& destino, const QString& origem);
    void cobrancaDoProprioCliente();
    void exigeEnderecos();
    void exigeInscricaoEstadual();
    void exigeDocumentos();
    void recusaSemFaturista(const QString& mensagem);
    void defaultsNovoCliente();

    bool m_cobrancaConferida = true;
    bool m_chaveConferida = true;
    bool m_direitoAcordo = false;
    bool m_direitoCredito = false;
};
