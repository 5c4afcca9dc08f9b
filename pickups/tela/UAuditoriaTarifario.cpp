#include "pickups/tela/UAuditoriaTarifario.h"

#include <QString>

#include "geography/UEmailAuditoria.h"

bool AvisaAuditoriaTarifario(QWidget* tela)
{
    const QString destinatarios = BuscaListaEmailAuditoria(QStringLiteral("Auditoria"), QStringLiteral("Auditoria"));
    return EnviaEmailAuditoria(tela, QStringLiteral("Auditoria"), QString::fromUtf8("Emissão de Relatórios de Tarifário"),
                               destinatarios) > 0;
}
