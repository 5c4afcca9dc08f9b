#pragma once

// The service record "Cadastro de serviços": a client's freight services, each tied to a client
// tariff (kind, client group and model), an operational modal, a result-analysis operation, a
// CT-e modal, a shipment type, weight and km limits, a note for the dispatch note and the option
// switches that the freight calculation, invoicing and commissions read. It runs embedded in the
// services hub, whose context (ContextoServicos) gives the client and the tariff: Incluir takes
// the client, Gravar writes client and tariff into the record; Pesquisar brings the hub in line
// with the service found. "Copiar" copies the shown service to another client, with the
// configuration of a service chosen next, all or nothing.
//
// Pages: "Configurações Gerais" (the record), "Conteúdo", "Prazo - Conteúdo", "Filtro por CNPJ"
// and "Filtro por Cidade" (their screens are embedded by class name and keyed by the service).
//
// Objects: the tool bar of TFCadModel plus Copiar; pgCtrl (tsConfiguracoes, tsConteudo,
// tsPrazoConteudo, tsFiltroCnpj, tsFiltroCidade); DbEdt_<FIELD> for the declared fields,
// DBCk_<FIELD> for the switches; per modal group <G> (Modal, AnaliseResultado, ModalCte,
// EmbarqueTipo): DbEdt_Id<G>, Edt_Ds<G>, SB_Pesq<G> and, for the first two, SB_Cad<G>.

#include <QPointer>
#include <QString>
#include <array>
#include <optional>

#include "forms/UCadModel.h"
#include "tariffs/UContextoServicos.h"

class QLineEdit;
class QTabWidget;
class QAbstractButton;
class QGroupBox;

// A screen shown in a page of the service record, keyed by the service shown.
class SubTelaServico {
public:
    virtual ~SubTelaServico() = default;
    virtual void CarregaServico(int idServico, const QString& descricao) = 0;
};

class TFCadServico : public TFCadModel, public TelaServico {
    Q_OBJECT
public:
    explicit TFCadServico(QWidget* parent = nullptr);
    ~TFCadServico() override;

    void DefineContexto(ContextoServicos* contexto) override { m_contexto = contexto; }
    ContextoServicos* Contexto() const { return m_contexto; }

    // One of the four lookup groups of the record.
    struct GrupoModal {
        QString campo;        // the record's field
        QString titulo;       // the group box's caption
        QString sufixo;       // of the controls' names
        QString pesquisa;     // the lookup's caption
        QString tabela;
        QString colunas;
        QString campos;       // the two search fields
        QString rotuloId;     // "ID" or "CD"
        QString descricao;    // select of the description by the field's value
        QString cadastro;     // the registry screen of the second button (none when empty)
        QLineEdit* edtDescricao = nullptr;
        QAbstractButton* pesquisar = nullptr;
        QAbstractButton* cadastrar = nullptr;
    };
    const GrupoModal& Grupo(int indice) const { return m_grupos.at(std::size_t(indice)); }

    // Handlers, in the order of the screen.
    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void CopiarClick();
    void pgCtrlChange(int indice);
    void PesquisaGrupoModal(int indice);
    void CadastroGrupoModal(int indice);

    // Writes the client `cnpj` and the hub's tariff into the record being edited; stops the
    // save (message, silent abort) without a tariff kind or a model number.
    void AtribuiContextoServico(const QString& cnpj);

    QPushButton* Copiar;
    QTabWidget* pgCtrl;
    QWidget* tsConfiguracoes;
    QWidget* tsConteudo;
    QWidget* tsPrazoConteudo;
    QWidget* tsFiltroCnpj;
    QWidget* tsFiltroCidade;
    korv::db::StoredProc* StoredCopia;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaGrupoModal(GrupoModal& grupo, QWidget* pai);
    // The service search; true when a service was chosen (and is now shown).
    bool PesquisaServico();
    void alinhaContexto(const QString& cnpj);
    void valoresNovoServico();
    void atualizaDescricoes();
    void atualizaCopiar();
    void mostraSubTela(QWidget* pagina, const QString& classe);
    void aviso(const QString& texto, int icone);

    ContextoServicos* m_contexto = nullptr;
    std::array<GrupoModal, 4> m_grupos;
};
