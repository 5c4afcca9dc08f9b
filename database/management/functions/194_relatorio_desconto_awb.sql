-- The AWB discount report of the management report wizard, run by the report service for a web
-- session: one row per waybill (cancelled ones left out) dated in the period that carries a
-- dispatch note of the session's company group, filtered by its origin and destination airport
-- and by the tax-number root of one of its notes' payers. Beside the waybill, what the airline's
-- tariff granted it and what the airline's invoices did with it:
--   - the tariff: for a waybill priced by a general, specific or spot tariff (not express, not a
--     typed tariff) and the route in force on its date, the freight before the discount, the
--     discount in percent, the freight priced (after the discount and the minimum) and the
--     discount it really gave (the freight before less the freight priced, never below 0), as
--     the waybill's calculation prices them (dbo.awb_frete_tarifa); otherwise empty;
--   - the invoices: the invoices charging it, the value charged (empty when none did), and the
--     items' divergences by their kind in the invoices' history (dbo.tipo_historico_faturaciaitem):
--     over-billing still to be discounted by the airline, the discount the airline granted on a
--     later invoice and the agent's discount.
-- The user needs the right "Análise de Resultado" > "Relatório de Desconto AWB". `campos` lists
-- the chosen columns as "[name]" and may name only columns of this function; values arrive as
-- text and are parsed here.
create function dbo.stored_rel_desconto_awb(session varchar, campos varchar, dt_inicial varchar, dt_final varchar,
                                            sig_origem varchar, sig_destino varchar, terceiro varchar)
returns table (awb varchar, cia varchar, data_awb timestamp, origem varchar, destino varchar, tipo_tarifa varchar,
               peso_taxado numeric, frete_cheio numeric, perc_desconto numeric, frete_tarifa numeric,
               desconto_tarifa numeric, total_awb numeric, faturas varchar, valor_cobrado numeric,
               desconto_pendente_cia numeric, desconto_concedido_cia numeric, desconto_agente numeric)
-- Each waybill is priced and its items read by the same few subqueries: compiling them (jit)
-- costs more than reading the month.
language plpgsql stable security definer set search_path = pg_catalog, pg_temp set jit = off as $$
declare
  empresa integer;
  inicio  timestamp;
  fim     timestamp;
  raiz    varchar := nullif(left(btrim(coalesce(terceiro, '')), 8), '');
  de      varchar := nullif(btrim(coalesce(sig_origem, '')), 'TODAS');
  para    varchar := nullif(btrim(coalesce(sig_destino, '')), 'TODAS');
begin
  select a.empresa into empresa from dbo.sessao_relatorio_gerencial(session, 'Relatório de Desconto AWB') a;
  perform dbo.exige_campos_relatorio(campos, 'dbo.stored_rel_desconto_awb'::regproc);
  select p.inicio, p.fim into inicio, fim from dbo.periodo_relatorio_gerencial(dt_inicial, dt_final) p;
  return query
    select a.awb::varchar, a.sig_transportadora::varchar, a.data_awb, a.sig_origem::varchar, a.sig_destino::varchar,
           a.tipo_tarifa::varchar, a.peso_taxado::numeric, t.frete_cheio, t.desconto, t.frete,
           case when t.frete is not null then greatest(0, t.frete_cheio - t.frete) end, a.total_awb::numeric, f.faturas, f.cobrado,
           coalesce(f.pendente, 0), coalesce(f.concedido, 0), coalesce(f.agente, 0)
      from dbo.awb a
      left join lateral (
        select x.frete_cheio, x.desconto, x.frete
          from (select dbo.awb_rota_vigente(a.sig_transportadora, a.sig_origem, a.sig_destino, a.data_awb::date) as rota
                offset 0) r
         cross join lateral dbo.awb_frete_tarifa(r.rota, a.tipo_tarifa, a.cod_tarifaespecifica, a.peso_taxado) x
         where a.calc_tarifa = 'S' and a.tipo_tarifa in ('G', 'E', 'S') and (r.rota).sequencia is not null
           and x.recusa is null) t on true
      left join lateral (
        select string_agg(i.fatura, ', ' order by i.fatura)::varchar as faturas, sum(i.valor)::numeric as cobrado,
               sum(i.divergencia_a_maior) filter (where h.tipo = 'DESCONTO PENDENTE CIA')::numeric as pendente,
               sum(dbo.desconto_faturaciaitem(i)) filter (where h.tipo = 'DESCONTO CONCEDIDO CIA')::numeric as concedido,
               sum(dbo.desconto_faturaciaitem(i)) filter (where h.tipo = 'DESCONTO AGENTE')::numeric as agente
          from dbo.faturaciaitem i
         cross join lateral (select dbo.tipo_historico_faturaciaitem(i, a.status) as tipo) h
         where i.sig_transportadora = a.sig_transportadora and i.num_awb = a.awb) f on true
     where a.data_awb >= inicio and a.data_awb < fim
       and coalesce(a.status, '') <> 'C'
       and (nullif(de, '') is null or a.sig_origem = de)
       and (nullif(para, '') is null or a.sig_destino = para)
       and exists (select 1 from dbo.awb_nds w
                     join dbo.nota_despacho n on n.cod_grupoempresa = w.cod_grupoempresa and n.numero_nd = w.numero_nd
                    where w.sig_transportadora = a.sig_transportadora and w.sig_awb = a.awb
                      and w.cod_grupoempresa = empresa
                      and (raiz is null or n.ter_cod_cnpj_cpf like raiz || '%'))
     order by a.data_awb, a.sig_transportadora, a.awb;
end $$;
