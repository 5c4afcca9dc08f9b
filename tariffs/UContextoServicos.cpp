/*
 * Turns the texts shown by the services hub into the keys its screens work with, and opens the
 * client and service lookups those screens share. Kind items become stored letters and back
 * through one list, and a model text becomes the number at its head. ObtemContextoTarifa joins
 * both with the client and group, read from the hub at the moment of the call, so its answer is a
 * snapshot that does not follow later choices.
 */
#include "tariffs/UContextoServicos.h"

#include <QAbstractButton>
#include <QLabel>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"
#include "platform/ui/Look.h"

const QStringList& ItensTipoTarifa()
{
    // GENERALIDADE: services priced by a surcharge set alone ("G") are found in the list too.
    static const QStringList itens = {QStringLiteral("AEREA"), QStringLiteral("RODOVIARIA"),
                                      QStringLiteral("FRACIONADA"), QStringLiteral("EXPRESSA"),
                                      QStringLiteral("GENERALIDADE")};
    return itens;
}

QString LetraDoTipoTarifa(const QString& item)
{
    // The first letter stands for the item, so "RODOVIARIA" gives "R", and "F" alone is changed to
    // "C". An empty text gives an empty letter.
    const QString letra = item.trimmed().left(1).toUpper();
    return letra == QLatin1String("F") ? QStringLiteral("C") : letra;
}

QString ItemDoTipoTarifa(const QString& letra)
{
    // Comparing through LetraDoTipoTarifa keeps both directions under the same rule: " c " finds
    // FRACIONADA, while "F" finds nothing. The first match wins, so the items' letters (A, R, C,
    // E, G) must stay distinct.
    for (const QString& item : ItensTipoTarifa())
        if (!letra.trimmed().isEmpty() && LetraDoTipoTarifa(item) == letra.trimmed().toUpper())
            return item;
    return {};
}

std::optional<int> NumeroDoModelo(const QString& texto)
{
    bool numero = false;
    // "12 - X" gives 12, but "-5" gives none, because nothing stands before its first dash.
    const int modelo = texto.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&numero);
    if (!numero)
        return std::nullopt;
    return modelo;
}

ContextoTarifa ContextoServicos::ObtemContextoTarifa(QWidget* tela) const
{
    const std::optional<int> modelo = NumeroModelo();
    // Only a missing number stops here; a model 0 goes through. Since Abort leaves by exception,
    // callers should ask for the context before they start changing anything.
    if (!modelo) {
        MensagemSistema(tela, QStringLiteral("Informe o modelo da tarifa!"), MB_ICONINFORMATION);
        throw korv::db::Abort();
    }
    return {.cnpj = Cnpj(), .tipo = LetraTipoTarifa(), .grupo = Grupo(), .modelo = *modelo};
}

QString PesquisaClienteServicos(QWidget* dono)
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de clientes");
    pesquisa.config.tabela = QStringLiteral("VIEW_PESQUISACLIENTE");
    pesquisa.config.colunas = QStringLiteral(" top 150 * ");
    pesquisa.config.campos = QStringLiteral("CODIGO_CNPJ_CPF,NOME,ENDERECO");
    pesquisa.config.campoChave = QStringLiteral("CODIGO_CNPJ_CPF");
    pesquisa.config.ordem = QStringLiteral("NOME");
    pesquisa.config.retornos = {QStringLiteral("CODIGO_CNPJ_CPF"), QStringLiteral("NOME"),
                                QStringLiteral("ENDERECO"), QStringLiteral("DESCRICAO")};
    pesquisa.rotulos = {QStringLiteral("CPF / CNPJ"), QStringLiteral("Nome"), QStringLiteral("Endereço")};
    return AbrePesquisaConfiguravel(dono, pesquisa).trimmed();
}

QString PesquisaServicosCliente(QWidget* dono, const ContextoServicos* contexto, const QStringList& retornos,
                                bool somenteAtivos)
{
    ConfigPesqComplexa config;
    config.titulo = QStringLiteral("Pesquisa de serviços");
    config.tabela = QStringLiteral("SERVICO");
    config.colunas = QStringLiteral(" * ");
    config.campos = QStringLiteral("id_SERVICO,ds_SERVICO,TP_SERVICO");
    config.campoChave = QStringLiteral("ID_SERVICO");
    config.camposFiltro = {QStringLiteral("CD_CNPJ_CPF")};
    config.ordem = QStringLiteral("DS_SERVICO");
    config.mostraFiltros = true;
    if (somenteAtivos)
        config.filtroAtivas = QStringLiteral("INATIVO = 'False'");
    // Bounded by both sizes: columns beyond the slots of config.retornos are dropped, and slots
    // without a column keep their default.
    for (qsizetype i = 0; i < retornos.size() && i < qsizetype(config.retornos.size()); ++i)
        config.retornos[std::size_t(i)] = retornos[i];

    // Emptied before the dialog opens, so that a cancelled search does not answer with what an
    // earlier one left in RetornoPesquisa1.
    LimpaRetornoPesquisa(1, 4);
    TFPesqComplexa* dialogo = nullptr;
    {
        // The block ends the busy cursor before the modal dialog takes over.
        korv::ui::BusyCursor ampulheta;
        dialogo = TFPesqComplexa::CriaPesqComplexa(dono, config);
        dialogo->DefineEditsVisiveis({QStringLiteral("Código serviço"), QStringLiteral("Descrição do serviço"),
                                      QStringLiteral("Tipo serviço")});
        dialogo->MostraFiltro1(true);
        dialogo->pnlFiltro->findChild<QLabel*>(QStringLiteral("lblFiltro1"))
            ->setText(QStringLiteral("Filtra por CPF/CNPJ"));
        dialogo->edtFiltro1()->setText(contexto ? contexto->Cnpj() : QString());
        dialogo->edtFiltro1()->setMaximumWidth(119);
        dialogo->edtFiltro11()->setText(contexto ? contexto->NomeCliente() : QString());
        dialogo->edtFiltro11()->setMinimumWidth(335);
        dialogo->SB_PesqFiltro1->hide();
        dialogo->SB_LimpaFiltro1->hide();
    }
    MostraFormulario(dialogo, true);
    return RetornoPesquisa1.trimmed();
}
