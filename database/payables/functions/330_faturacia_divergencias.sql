-- The treatment of an invoice's divergences, the observation of an item and the payment.

-- Whether this session holds the Alterar right of the carrier invoice check; the owner and
-- administrators pass.
create function dbo.faturacia_permite_alterar()
returns boolean
language plpgsql stable security definer set search_path = pg_catalog, pg_temp as $$
declare
  quem record;
begin
  if dbo.sessao_privilegiada() then
    return true;
  end if;
  select * into quem from dbo.identidade_sessao();
  return quem.usuario is not null and exists (
    select 1 from dbo.acessonivel4btn a
     where a.cod_grupoempresa = quem.cod_grupoempresa and upper(a.usuario) = upper(quem.usuario)
       and upper(a.desc_nivel2) = 'PAGOP' and upper(a.desc_nivel3) = upper('Transportadoras Aéreas / Rodoviárias')
       and upper(a.desc_nivel4) = upper('Conferência de Faturas das Cias')
       and upper(a.desc_btn) = 'ALTERAR' and a.enabled_btn = 'S');
end $$;

-- The item of an invoice not yet paid, locked for its change.
create function dbo.faturaciaitem_para_alterar(transp varchar(3), numero varchar(20), documento varchar(20))
returns dbo.faturaciaitem
language plpgsql as $$
declare
  item dbo.faturaciaitem;
begin
  if exists (select 1 from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero and f.status = 'P') then
    raise exception 'Fatura % está paga: seus AWBs / CTRCs não podem ser alterados.', numero;
  end if;
  select i.* into item from dbo.faturaciaitem i
   where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = documento for update;
  if item.num_awb is null then
    raise exception 'AWB / CTRC % não está na fatura %.', documento, numero;
  end if;
  return item;
end $$;

-- STORED_FATURACIAITEM_TRATA_DIVERGENCIAS: releases ("L") or keeps pending ("P") an item's
-- divergence with the manager's note, recording who and when. A release is manual (reason 14),
-- or the agent's discount (reason 15) when the agent answers for the divergence.
create function dbo.stored_faturaciaitem_trata_divergencias(sig_transportadora varchar(3), fatura varchar(20),
                                                            num_awb varchar(20), status_divergencia varchar(1),
                                                            obs_divergencia varchar(255), obs_divergencia_gestor varchar(255))
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim($1));
  numero varchar(20) := upper(btrim($2));
  item dbo.faturaciaitem;
  liberado boolean := upper(btrim($4)) = 'L';
begin
  if upper(btrim(coalesce($4, ''))) not in ('L', 'P') then
    raise exception 'Status de divergência inválido: %.', $4;
  end if;
  item := dbo.faturaciaitem_para_alterar(transp, numero, btrim($3));
  update dbo.faturaciaitem i
     set status_divergencia = upper(btrim($4)),
         status_divergencia_por = left(dbo.getusuariosessao(), 15),
         data_status_divergencia = localtimestamp,
         obs_divergencia_gestor = nullif(btrim($6), ''),
         id_motivo = case when not liberado then null when item.responsabilidade_divergencia = 'A' then 15 else 14 end,
         divergencia_desconto_agente = liberado and item.responsabilidade_divergencia = 'A'
   where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = item.num_awb;
end $$;

-- STORED_FATURACIAITEM_ATUALIZA_OBS_DIVERGENCIA: an item's observation and responsibility.
create function dbo.stored_faturaciaitem_atualiza_obs_divergencia(sig_transportadora varchar(3), fatura varchar(20),
                                                                  num_awb varchar(20), obs_divergencia varchar(255),
                                                                  obs_divergencia_atualizado_por varchar(15),
                                                                  responsabilidade_divergencia varchar(1))
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim($1));
  numero varchar(20) := upper(btrim($2));
  item dbo.faturaciaitem;
begin
  if nullif(btrim($6), '') is not null and upper(btrim($6)) not in ('C', 'A', 'L') then
    raise exception 'Responsabilidade inválida: %.', $6;
  end if;
  item := dbo.faturaciaitem_para_alterar(transp, numero, btrim($3));
  update dbo.faturaciaitem i
     set obs_divergencia = nullif(btrim($4), ''),
         responsabilidade_divergencia = nullif(upper(btrim($6)), '')
   where i.sig_transportadora = transp and i.fatura = numero and i.num_awb = item.num_awb;
end $$;

-- STORED_FATURACIA_PAGAMENTO: pays the invoice (status "P", who and when). Needs the check's
-- Alterar right; a paid invoice is not paid again.
create function dbo.stored_faturacia_pagamento(sig_transportadora varchar(3), fatura varchar(20))
returns void
language plpgsql as $$
declare
  transp varchar(3) := upper(btrim($1));
  numero varchar(20) := upper(btrim($2));
  atual dbo.faturacia;
begin
  if not dbo.faturacia_permite_alterar() then
    raise exception 'Usuário sem direito de alterar faturas de companhias: a fatura não foi paga.';
  end if;
  select f.* into atual from dbo.faturacia f where f.sig_transportadora = transp and f.fatura = numero for update;
  if atual.fatura is null then
    raise exception 'Fatura % da transportadora % não cadastrada.', numero, transp;
  end if;
  if atual.status = 'P' then
    raise exception 'Fatura % já está paga.', numero;
  end if;
  update dbo.faturacia f
     set status = 'P', pago_por = left(dbo.getusuariosessao(), 15), data_hora_pagamento = localtimestamp
   where f.sig_transportadora = transp and f.fatura = numero;
end $$;

-- The twelve figures of an invoice's totals box, in one read.
create function dbo.faturacia_totais(transp varchar(3), numero varchar(20),
  out total_fat_cia numeric(19,4), out qtd_awbs bigint, out qtd_ctes bigint, out total_cancelados numeric(19,4),
  out total_nao_entregues numeric(19,4), out total_liberados numeric(19,4), out total_div_maior numeric(19,4),
  out total_div_menor numeric(19,4), out vl_desconto numeric(19,4), out vl_creditos numeric(19,4),
  out total_desconto_agente numeric(19,4), out total_liq numeric(19,4))
language sql stable as $$
  select coalesce(f.total_fat_cia, 0), coalesce(t.qtd_awbs, 0), coalesce(t.qtd_ctes, 0), coalesce(t.cancelados, 0),
         coalesce(t.nao_entregues, 0), coalesce(t.liberados, 0), coalesce(t.div_maior, 0), coalesce(t.div_menor, 0),
         coalesce(f.vl_desconto, 0), coalesce(f.vl_creditos, 0), coalesce(t.desconto_agente, 0), coalesce(f.total_liq, 0)
    from (select 1) um
    left join dbo.faturacia f on f.sig_transportadora = $1 and f.fatura = $2
    left join lateral (
      select count(a.awb) as qtd_awbs,
             count(a.awb) filter (where coalesce(btrim(a.cd_cte), '') <> '') as qtd_ctes,
             sum(i.valor) filter (where a.status = 'C') as cancelados,
             sum(i.valor) filter (where a.status not in ('C', 'E')) as nao_entregues,
             sum(i.valor) filter (where a.awb is not null and i.id_motivo = 14) as liberados,
             sum(coalesce(i.valor_desconto_credito_fatura, i.divergencia_a_maior)) filter (where coalesce(i.divergencia_a_maior, 0) <> 0) as div_maior,
             sum(coalesce(i.valor_desconto_credito_fatura, i.divergencia_a_menor)) filter (where coalesce(i.divergencia_a_menor, 0) <> 0) as div_menor,
             sum(i.valor) filter (where a.awb is not null and i.id_motivo = 15) as desconto_agente
        from dbo.faturaciaitem i
        left join dbo.awb a on a.sig_transportadora = i.sig_transportadora and a.awb = i.num_awb
       where i.sig_transportadora = $1 and i.fatura = $2) t on true
$$;
