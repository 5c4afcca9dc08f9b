#include "tariffs/UContextoServicos.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolBar>

#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/DbError.h"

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
    const QString letra = item.trimmed().left(1).toUpper();
    return letra == QLatin1String("F") ? QStringLiteral("C") : letra;
}

QString ItemDoTipoTarifa(const QString& letra)
{
    for (const QString& item : ItensTipoTarifa())
        if (!letra.trimmed().isEmpty() && LetraDoTipoTarifa(item) == letra.trimmed().toUpper())
            return item;
    return {};
}

std::optional<int> NumeroDoModelo(const QString& texto)
{
    bool numero = false;
    const int modelo = texto.section(QLatin1Char('-'), 0, 0).trimmed().toInt(&numero);
    if (!numero)
        return std::nullopt;
    return modelo;
}

ContextoTarifa ContextoServicos::ObtemContextoTarifa(QWidget* tela) const
{
    const std::optional<int> modelo = NumeroModelo();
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

void EscondeSair(QWidget* tela)
{
    auto* sair = tela->findChild<QAbstractButton*>(QStringLiteral("Sair"));
    if (!sair)
        return;
    if (auto* barra = qobject_cast<QToolBar*>(sair->parentWidget())) {
        for (QAction* acao : barra->actions())
            if (barra->widgetForAction(acao) == sair)
                acao->setVisible(false);
    }
    sair->hide();
}
