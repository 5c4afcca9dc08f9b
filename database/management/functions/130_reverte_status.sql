-- The status revert of the documents.

-- The numbering prefixes of a company group (its code or its sigla).
create function dbo.getprefixovev(grupo varchar)
returns table (cd_prefixo varchar(20))
language sql stable as $$
  select p.cd_prefixo from dbo.prefixo p
    join dbo.grupoempresa g on g.codigo = p.cod_grupoempresa
   where upper(g.sigla) = upper(btrim($1)) or g.codigo::text = btrim($1)
   order by p.id_prefixo
$$;

-- The status a document had before `atual`, when the rule leaves it to the document: the note's
-- recorded previous status; for a settled invoice, protested when it was protested before being
-- settled, else pending; for a delivered waybill, on a manifest when a manifest carried it, else
-- in transfer. Null when the document shows none.
create function dbo.reverte_status_anterior(tipo integer, grupo integer, numero integer, sigla varchar,
                                             documento varchar, atual varchar)
returns varchar
language sql stable as $$
  select case $1
    when 0 then (select nullif(n.status_ant, $6) from dbo.nota_despacho n
                  where n.cod_grupoempresa = $2 and n.numero_nd = $3)
    when 6 then case when (select h.ds_acao from dbo.fatura_historico h
                            where h.cod_grupoempresa = $2 and h.numero_fat = $3
                              and h.ds_acao in ('Inclusão', 'Protesto', 'Reabertura', 'Cancelamento')
                              and h.seq < (select max(b.seq) from dbo.fatura_historico b
                                            where b.cod_grupoempresa = $2 and b.numero_fat = $3
                                              and b.ds_acao in ('Baixa', 'Inadimplência'))
                            order by h.seq desc limit 1) = 'Protesto' then 'T' else 'P' end
    when 2 then (select case when a.numero_seq_rol is not null then 'R' else 'T' end from dbo.awb a
                  where a.sig_transportadora = $4 and a.awb = $5)
  end
$$;

-- Takes one document back one status: the kind (the screen's list code), the company group's
-- sigla (the carrier's for air waybills and carrier invoices) and the number. The row is locked,
-- the step comes from dbo.reverte_status_regra, and the revert is logged with the session's user
-- and both statuses. What the undone step stamped goes with it: a delivery's date and receiver,
-- a pick-up's realisation, a liquidation's or settlement's or payment's user and time. `retmsg`
-- comes back empty when it was done, else says why not. Only a user with the menu right
-- Operação > Reverter Status may revert.
create function dbo.stored_reverte_status(tipo integer, grptransp varchar(3), numdoc varchar(50),
                                          inout retmsg varchar(255), inout prefixo varchar(5),
                                          inout session varchar(20))
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  codigo_sigla varchar(3) := upper(btrim(coalesce(stored_reverte_status.grptransp, '')));
  documento varchar(50) := btrim(coalesce(stored_reverte_status.numdoc, ''));
  grupo integer;
  numero integer;
  atual varchar(1);
  para varchar(1);
  regra dbo.reverte_status_regra;
  quem record;
begin
  retmsg := '';
  if not dbo.sessao_privilegiada() then
    select * into quem from dbo.exige_identidade();
    if not exists (select 1 from dbo.acessonivel3menu a
                    where a.cod_grupoempresa = quem.cod_grupoempresa and upper(a.usuario) = quem.usuario
                      and upper(a.desc_nivel1) = 'OPERACIONAL' and a.desc_nivel2 = 'Operação'
                      and a.desc_nivel3 = 'Reverter Status' and a.enabled_menu = 'S') then
      raise exception 'O usuário % não tem direito a Operação > Reverter Status.', quem.usuario;
    end if;
  end if;

  case stored_reverte_status.tipo
    when 5 then retmsg := 'Pagamento de Agente não tem status a reverter neste sistema.';
    when 7 then retmsg := 'Pedido - VEV não é mantido neste sistema.';
    when 8 then retmsg := 'Coleta Improdutiva não tem status a reverter neste sistema.';
    when 10 then retmsg := 'FOPAG não é mantida neste sistema.';
    when 3 then retmsg := 'Nota Fiscal - Faturamento não tem status a reverter neste sistema.';
    else null;
  end case;
  if retmsg <> '' then
    return;
  end if;
  if stored_reverte_status.tipo not in (0, 1, 2, 4, 6, 9) or stored_reverte_status.tipo is null then
    retmsg := 'Tipo de documento inválido.';
    return;
  end if;
  if codigo_sigla = '' or documento = '' then
    retmsg := 'Informe o Grupo/Transportadora e o número do documento.';
    return;
  end if;
  if stored_reverte_status.tipo not in (2, 9) then
    select g.codigo into grupo from dbo.grupoempresa g where upper(g.sigla) = codigo_sigla;
    if grupo is null then
      retmsg := format('Grupo %s não cadastrado.', codigo_sigla);
      return;
    end if;
    if documento !~ '^\d{1,9}$' then
      retmsg := 'Número do documento inválido.';
      return;
    end if;
    numero := documento::integer;
  end if;

  case stored_reverte_status.tipo
    when 0 then
      select n.status into atual from dbo.nota_despacho n
       where n.cod_grupoempresa = grupo and n.numero_nd = numero for update;
    when 1 then
      select c.status into atual from dbo.coleta c
       where c.cod_grupoempresa = grupo and c.numero_coleta = numero for update;
    when 2 then
      select a.status into atual from dbo.awb a where a.sig_transportadora = codigo_sigla and a.awb = documento for update;
    when 4 then
      -- Occurrence records share the manifests' table and numbers; they are not manifests.
      select r.status into atual from dbo.romaneio r
       where r.cod_grp_emp_origem = grupo and r.numero_seq = numero and r.tp_rol <> 'O' for update;
    when 6 then
      select f.status_pcbi into atual from dbo.fatura f
       where f.cod_grupoempresa = grupo and f.numero_fat = numero for update;
    when 9 then
      select f.status into atual from dbo.faturacia f
       where f.sig_transportadora = codigo_sigla and f.fatura = documento for update;
  end case;
  if not found then
    retmsg := 'Documento não encontrado.';
    return;
  end if;

  select * into regra from dbo.reverte_status_regra r where r.tipo = stored_reverte_status.tipo and r.de = atual;
  if not found then
    retmsg := format('O status atual (%s) não pode ser revertido.', coalesce(atual, 'vazio'));
    return;
  end if;
  if regra.recusa is not null then
    retmsg := regra.recusa;
    return;
  end if;
  para := coalesce(regra.para,
                   dbo.reverte_status_anterior(stored_reverte_status.tipo, grupo, numero, codigo_sigla, documento, atual));
  if para is null then
    retmsg := format('O documento não tem status anterior a %s registrado.', atual);
    return;
  end if;

  case stored_reverte_status.tipo
    when 0 then
      update dbo.nota_despacho n
         set status = para, status_ant = null,
             ext_data_entrega_realizada = case when atual = 'E' then null else n.ext_data_entrega_realizada end,
             ext_recebedor = case when atual = 'E' then null else n.ext_recebedor end,
             ext_identificacao = case when atual = 'E' then null else n.ext_identificacao end,
             ext_rg = case when atual = 'E' then null else n.ext_rg end
       where n.cod_grupoempresa = grupo and n.numero_nd = numero;
    when 1 then
      update dbo.coleta c set status = para, data_hora_realizada = null
       where c.cod_grupoempresa = grupo and c.numero_coleta = numero;
    when 2 then
      update dbo.awb a
         set status = para,
             dh_baixa = case when atual = 'E' then null else a.dh_baixa end,
             ds_userbaixa = case when atual = 'E' then null else a.ds_userbaixa end
       where a.sig_transportadora = codigo_sigla and a.awb = documento;
    when 4 then
      update dbo.romaneio r set status = para, resp_baixa = null, dh_baixa = null
       where r.cod_grp_emp_origem = grupo and r.numero_seq = numero;
    when 6 then
      update dbo.fatura f
         set status_pcbi = para,
             data_acao_baixa = case when atual = 'B' then null else f.data_acao_baixa end,
             baixa_usuario = case when atual = 'B' then null else f.baixa_usuario end,
             data_acao_inadimplencia = case when atual = 'I' then null else f.data_acao_inadimplencia end,
             inadimplencia_usuario = case when atual = 'I' then null else f.inadimplencia_usuario end
       where f.cod_grupoempresa = grupo and f.numero_fat = numero;
    when 9 then
      update dbo.faturacia f set status = para, pago_por = null, data_hora_pagamento = null
       where f.sig_transportadora = codigo_sigla and f.fatura = documento;
  end case;
  insert into dbo.reverte_status_log (tipo, grp_transp, num_doc, status_de, status_para, usuario)
  values (stored_reverte_status.tipo, codigo_sigla, documento, atual, para, dbo.usuario_carimbo(null));
end $$;
