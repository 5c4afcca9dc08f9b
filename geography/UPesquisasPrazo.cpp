/*
 * Runs the lookup chosen by a PesquisaPrazo value and stores its answer in the record being
 * edited. A static table supplies the texts, columns and filters of each lookup, abre builds and
 * shows the dialog from one row of it, and EscolhePesquisaPrazo writes the code and the
 * description. The answer comes back through the RetornoPesquisa globals, so they are emptied
 * before the dialog opens and read as soon as it closes.
 */
#include "geography/UPesquisasPrazo.h"

#include <map>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqComplexa.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Look.h"

namespace {

struct DescritorPesquisaPrazo {
    // The retornos of each row name the code first and the description second, because
    // RetornoPesquisa1 is read as the code and RetornoPesquisa2 as the description, whatever the
    // order of the selected columns.
    PesquisaConfiguravel pesquisa;
    bool numerico;
    bool filtraCliente;  // the first extra filter holds the rule's client, locked
};

const std::map<PesquisaPrazo, DescritorPesquisaPrazo>& descritores()
{
    // Built on the first call and shared afterwards. The lookup uses at(), which throws for a
    // value with no row, so a new PesquisaPrazo needs a row here.
    static const std::map<PesquisaPrazo, DescritorPesquisaPrazo> tabela = {
        {PesquisaPrazo::Cliente,
         {{.config = {.titulo = QStringLiteral("Pesquisa de Cliente"),
                      .retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME")},
                      .tabela = QStringLiteral("CLIENTE"),
                      .colunas = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                      .campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME"),
                      .campoChave = QStringLiteral("CODIGO_CNPJ_CPF"),
                      .ordem = QStringLiteral("CODIGO_CNPJ_CPF,NOME")},
           .rotulos = {QStringLiteral("CNPJ do Cliente"), QStringLiteral("Razão Social/Nome")}},
          false,
          false}},
        {PesquisaPrazo::Modal,
         {{.config = {.titulo = QStringLiteral("Pesquisa de Modal"),
                      .retornos = {QStringLiteral("ID"), QStringLiteral("Descricao")},
                      .tabela = QStringLiteral("operacao_modal"),
                      .colunas = QStringLiteral("ds_modal as [Descricao], id_modal as [ID]"),
                      .campos = QStringLiteral("ds_modal"),
                      .ordem = QStringLiteral("ds_modal")},
           .rotulos = {QStringLiteral("Descrição do Modal")}},
          true,
          false}},
        {PesquisaPrazo::Conteudo,
         {{.config = {.titulo = QStringLiteral("Pesquisa de Conteúdo"),
                      .retornos = {QStringLiteral("ID"), QStringLiteral("Descricao")},
                      .tabela = QStringLiteral("CONTEUDO"),
                      .colunas = QStringLiteral("DS_CONTEUDO as [Descricao],ID_CONTEUDO as [ID]"),
                      .campos = QStringLiteral("DS_CONTEUDO"),
                      .ordem = QStringLiteral("DS_CONTEUDO")},
           .rotulos = {QStringLiteral("Descrição do Conteúdo")}},
          true,
          false}},
        {PesquisaPrazo::Servico,
         {{.config = ConfigPesquisaServicos(),
           .rotulos = kRotulosPesquisaServicos,
           .ocultaFiltro1 = false},
          true,
          true}},
    };
    return tabela;
}

QString abre(QWidget* tela, const DescritorPesquisaPrazo& descritor, const QString& cnpjCliente)
{
    // Without this, the answer of an earlier lookup could be taken for the answer of this one.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = nullptr;
    {
        // The inner block ends the wait cursor before the dialog is shown to the user.
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(tela, descritor.pesquisa.config);
        dialogo->DefineEditsVisiveis(descritor.pesquisa.rotulos);
        dialogo->MostraFiltro1(!descritor.pesquisa.ocultaFiltro1);
        if (descritor.filtraCliente) {
            // The client is filled in and its search and clear buttons are hidden, so the user
            // cannot leave the services of this client.
            dialogo->edtFiltro1()->setText(cnpjCliente);
            dialogo->edtFiltro1()->setReadOnly(true);
            dialogo->SB_PesqFiltro1->hide();
            dialogo->SB_LimpaFiltro1->hide();
        }
    }
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1.trimmed();
}

}  // namespace

QString EscolhePesquisaPrazo(QWidget* tela, PesquisaPrazo tipo, korv::db::Dataset& qry, const QString& campo,
                             const QString& campoDescricao, const QString& cnpjCliente)
{
    // Outside an edit the dialog does not open and the fields keep their values; the empty result
    // looks the same as a cancelled lookup.
    if (!EmEdicao(qry))
        return {};
    const DescritorPesquisaPrazo& descritor = descritores().at(tipo);
    const QString codigo = abre(tela, descritor, cnpjCliente);
    const QString descricao = codigo.isEmpty() ? QString() : RetornoPesquisa2;
    // No choice stores null, not zero or empty text. A modal code "12" is stored as the number 12,
    // while a client's CNPJ stays text and keeps its leading zeros.
    if (codigo.isEmpty())
        qry.fieldByName(campo).clear();
    else if (descritor.numerico)
        qry.fieldByName(campo).setAsInteger(codigo.toInt());
    else
        qry.fieldByName(campo).setAsString(codigo);
    qry.fieldByName(campoDescricao).setAsString(descricao);
    return codigo;
}
