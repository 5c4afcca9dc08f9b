#pragma once

#include <QPointer>
#include <functional>
#include <vector>

// Clients (table CLIENTE, key CODIGO_CNPJ_CPF, a CNPJ or a CPF): identity with the seller, the
// classification and the road-operation company group, the own, billing and delivery addresses
// with the billing party, the tariff groups, the commercial agreement and the credit standing
// (these two under named rights), the tariff and surcharge models of imported dispatch notes,
// and the history of the client's saves (exported from its grid). The screen of menu
// Cadastro > Clientes; as a picker it leaves the shown client's tax id, person type, name and
// classification in RetornoPesquisa1 to 4 (all four blank when no client is shown). A caller
// that wants one client shown writes its tax id in CnpjCpfPesquisa and calls PesquisarClick.

#include "forms/UCadModel.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QAbstractButton;
struct EnderecoCEP;
namespace korv::ui {
class DBCheckBox;
class DBGrid;
class DBRadioGroup;
}
class TEstadoCidade;
class QGroupBox;
class TComprovantesCliente;
class TConfiguracoesCliente;
class TFaturamentoCliente;
class TMonitoramentoCliente;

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
    void FormShow() override;
    // "Ver Check List": the check-list page of the billing party.
    void AbreCheckListClick();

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
    QWidget* tsOutros;
    TFaturamentoCliente* Faturamento;
    TComprovantesCliente* Comprovantes;
    korv::db::Dataset* Qry_Alteracoes;
    korv::ui::DBGrid* Grade_Alteracoes;
    QMenu* PopupAlteracoes;
    QCheckBox* ckOperRod;
    // "Arquivo de Retorno" (OEN "S"/"N"): ticked while the client is edited it opens the
    // return-file designer for the client.
    korv::ui::DBCheckBox* CBOEN;
    void CBOENClick();
    QLineEdit* Edt_Vendedor;
    QLineEdit* Edt_Classificacao;
    korv::ui::DBRadioGroup* RG_AcordoComercial;
    korv::ui::DBRadioGroup* RG_Credito;
    korv::ui::DBRadioGroup* RG_TipoTabela;
    QAbstractButton* SB_PesqTarifaImp;
    QAbstractButton* SB_PesqGeneralidadeImp;
    QLineEdit* Edt_RazaoCob;
    QAbstractButton* SB_PesqCliCob;
    QRadioButton* RB_Capital;
    QRadioButton* RB_Interior;
    QWidget* PnAttach;
    QPushButton* BtnCheckList;
    QAbstractButton* SB_PesqClassificacao;
    // The operational tab's inner pages (PageControl1) in the group gbInfDiv, open only with the
    // "Acordo Comercial" right; the contacts below it follow the edit state alone.
    QGroupBox* gbInfDiv;
    QTabWidget* pgCtrlOutros;
    TMonitoramentoCliente* Monitoramento;
    TConfiguracoesCliente* Configuracoes;
    // "Bloqueia Emissão de Coleta": the negation of PERMITE_EMISSAO_COLETA, under the "Credito" right.
    QCheckBox* ckBloqueiaColeta;
    // "Classificação de Clientes": the classification screen as picker.
    void SB_PesqClassificacaoClick();

    // The client lists kept by sub-forms embedded in pages of the operational tab: each created
    // at the first visit of its page and handed the client shown at every visit.
    struct SubCadastro {
        QWidget* pagina = nullptr;
        // Made for the client shown at the first visit.
        std::function<TFCadModel*(const QString&)> cria;
        std::function<void(TFCadModel*, const QString&)> carrega;
        QPointer<TFCadModel> tela;
    };
    std::vector<SubCadastro> SubCadastros;
    TFCadModel* SubCadastroDaPagina(const QString& nomePagina) const;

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
    QWidget* montaImportacao(QWidget* pai);
    void montaOperacional();
    QWidget* montaParametrosND(QWidget* pai);
    QWidget* montaOutrasEspecificacoes(QWidget* pai);
    QWidget* montaContatos(QWidget* pai);
    QWidget* montaCheckList(QWidget* pai);
    korv::ui::DBRadioGroup* radio(QWidget* pai, const QString& nome, const QString& titulo, const QString& campo,
                                  const QStringList& legendas, const QStringList& valores);
    void acordoClicado(bool comAcordo);
    void saiGrupo(const QString& campo);
    QString grupoImportacao(const QString& tipo) const;
    void pesquisaTarifaImportacao();
    void pesquisaGeneralidadeImportacao();
    void mostraVendedorClassificacao();
    void grupoOperacaoRodoviaria();
    void exportaAlteracoes();
    bool temDireito(const QString& nome);
    void leDireitos();
    void aplicaDireitos();
    void ligaEndereco(Endereco& endereco);
    void ligaEnderecoProprio();
    void ligaCopias();

    bool editando() const;
    void abreAlteracoes();
    void trocaAba();
    void mostraSubCadastro();
    void mostraPaginaOperacional();
    template <class T>
    void acrescentaSubCadastro(const QString& nome, const QString& titulo);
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
