#pragma once

// The screens of a service's options keep their rows as a list: the rows of one key (the service
// shown in the service record, or every service of the hub's client) in a grid over the edit
// panel of the row selected. A row is added, deleted and, where the screen allows, changed; after
// each save the list is read again and shows the saved row. The screen runs embedded in the
// service record (keyed by CarregaServico) or in the services hub (keyed by its client).
//
// Objects: the tool bar of TFCadModel (Pesquisar only for a screen with a search); DBGrid1 over Qry; for a row's service, DbEdt_IdServico,
// DbEdt_DsServico and SB_PesqServico.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "forms/UCadModel.h"
#include "forms/UPesqComplexa.h"
#include "platform/ui/DBGrid.h"
#include "tariffs/UCadServico.h"
#include "tariffs/UContextoServicos.h"

class TCadListaOpcaoServico : public TFCadModel, public TelaServico, public SubTelaServico {
    Q_OBJECT
public:
    // A field whose description is shown beside it: when the field changes while the row is
    // edited, `sql` (one parameter, the field's value) fills `campoDescricao`.
    struct Descricao {
        QString campo;
        QString campoDescricao;
        QString sql;
    };
    // The search of Pesquisar: a complex lookup whose registers 1.. give the values of `campos`,
    // the row then selected in the list; with `filtraCliente` it lists the hub client's rows only.
    struct Pesquisa {
        ConfigPesqComplexa config;
        QStringList rotulos;
        QStringList campos;
        bool filtraCliente = false;
    };
    struct Config {
        QString objeto;
        QString titulo;
        // The list: one parameter, the service id or the hub client's tax id.
        QString sql;
        QString procedimento;
        ConfigCadastro cadastro;
        std::vector<korv::ui::GridColumn> colunas;
        // The fields that find the saved row in the list again (the procedure's keys).
        QStringList chaves;
        bool porCliente = false;  // keyed by the hub's client, not by the service shown
        bool permiteAlterar = false;
        std::vector<Descricao> descricoes = {};
        std::optional<Pesquisa> pesquisa = {};
    };

    TCadListaOpcaoServico(const Config& config, QWidget* parent = nullptr);

    void DefineContexto(ContextoServicos* contexto) override;
    void CarregaServico(int idServico, const QString& descricao) override;
    // Reads the list again (the hub's client or the service may have changed).
    void Recarrega();

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void PesquisarClick() override;
    void PesquisaServico();

    int Servico() const { return m_servico; }
    ContextoServicos* Contexto() const { return m_contexto; }
    korv::ui::DBGrid* Grade = nullptr;

protected:
    // The row of the service of a row (hub screens): id, description and lookup.
    QWidget* CampoServico();
    // Declares the fields (the grid goes last) and finishes the screen; the descendant's
    // constructor calls it once.
    void Monta(std::vector<LinhaCampos> linhas);
    // Reads the list again and shows the row of `chaves` (current values of the key fields).
    void recarregaEm(const QVariantList& chaves);
    QVariantList chavesAtuais() const;
    // A button of the screen's own in its tool bar, run as a user action; like the list, it is
    // usable while no row is being typed.
    QPushButton* AcrescentaBotao(const QString& nome, const QString& legenda, const QString& dica,
                                 std::function<void()> acao);
    void showEvent(QShowEvent* event) override;
    void HabilitaCampos(bool habilitado) override;

private:
    void mostraDescricao(const Descricao& descricao);

    Config m_config;
    std::vector<QPushButton*> m_botoes;
    ContextoServicos* m_contexto = nullptr;
    int m_servico = 0;
    bool m_recarregando = false;
};

namespace korv::ui {
class DBRadioGroup;
}

// A radio group bound to `campo`: one button per (caption, stored value).
korv::ui::DBRadioGroup* CriaRadioOpcao(QWidget* pai, korv::ui::DataSource* ds, const QString& nome,
                                       const QString& titulo, const QString& campo,
                                       const std::vector<std::pair<QString, QString>>& itens);
