-- DHL's pre-invoice file stored again: a file whose keys are not stored yet is copied into the
-- tables as it stands; one holding a key stored already, or a key twice, is copied, already split
-- into fields, into the session tables below (one per record kind) and stored with
-- dbo.grava_prefatura_dhl, in one request and so one transaction. A key already stored takes the
-- file's values.
create function dbo.prepara_prefatura_dhl()
returns void
language plpgsql as $$
begin
  create temp table if not exists prefatura_dhl_cab (like dbo.dhlprefat including defaults);
  create temp table if not exists prefatura_dhl_conhec (like dbo.dhlconhecimento);
  create temp table if not exists prefatura_dhl_nf (like dbo.dhlnf);
  truncate pg_temp.prefatura_dhl_cab, pg_temp.prefatura_dhl_conhec, pg_temp.prefatura_dhl_nf;
end $$;

-- The headers of the staged file.
create function dbo.stproc_iae_prefat_dhl()
returns integer
language plpgsql as $$
declare
  n integer;
begin
  insert into dbo.dhlprefat as p
  select distinct on (num_prefat) * from pg_temp.prefatura_dhl_cab
  on conflict (num_prefat) do update set
    cd_deposito = excluded.cd_deposito, nome_cli_dhl = excluded.nome_cli_dhl, cd_transp = excluded.cd_transp,
    cgc_transp = excluded.cgc_transp, tp_frete = excluded.tp_frete, mod_frete = excluded.mod_frete,
    tp_freteurb = excluded.tp_freteurb, dt_vencfat = excluded.dt_vencfat, vlr_frete = excluded.vlr_frete,
    dt_ini_fechamento = excluded.dt_ini_fechamento, dt_fim_fechamento = excluded.dt_fim_fechamento,
    cgc_fornec = excluded.cgc_fornec, vlr_bloqueio = excluded.vlr_bloqueio, vlr_desbloqueio = excluded.vlr_desbloqueio;
  get diagnostics n = row_count;
  return n;
end $$;

-- The transport documents (protocols) of the staged file.
create function dbo.stproc_iae_conhecimento_dhl()
returns integer
language plpgsql as $$
declare
  n integer;
begin
  insert into dbo.dhlconhecimento
  select distinct on (num_prefat, num_protocolo) * from pg_temp.prefatura_dhl_conhec
  on conflict (num_prefat, num_protocolo) do update set
    num_chapa = excluded.num_chapa, dt_ref_saida = excluded.dt_ref_saida, regiao = excluded.regiao,
    volume = excluded.volume, peso = excluded.peso, vlr_bruto = excluded.vlr_bruto, vlr_frete = excluded.vlr_frete,
    vlr_frete_peso = excluded.vlr_frete_peso, vlr_taxa = excluded.vlr_taxa, vlr_tributo = excluded.vlr_tributo,
    vlr_pedagio = excluded.vlr_pedagio, vlr_ademe = excluded.vlr_ademe, vlr_icms = excluded.vlr_icms,
    vlr_tot = excluded.vlr_tot, tp_frete = excluded.tp_frete, mdl_frete = excluded.mdl_frete,
    tp_frete_urb = excluded.tp_frete_urb;
  get diagnostics n = row_count;
  return n;
end $$;

-- The invoices of goods of the staged file.
create function dbo.stproc_iae_nf_dhl()
returns integer
language plpgsql as $$
declare
  n integer;
begin
  insert into dbo.dhlnf
  select distinct on (num_prefat, num_protocolo, num_nf) * from pg_temp.prefatura_dhl_nf
  on conflict (num_prefat, num_protocolo, num_nf) do update set
    tp_frete = excluded.tp_frete, mdl_frete = excluded.mdl_frete, tp_frete_urb = excluded.tp_frete_urb,
    serie_nf = excluded.serie_nf, dt_nf_emissao = excluded.dt_nf_emissao, peso_nf = excluded.peso_nf,
    vlr_merc_nf = excluded.vlr_merc_nf, num_roteiro = excluded.num_roteiro, cgc_dest = excluded.cgc_dest,
    volume = excluded.volume, nome_dest = excluded.nome_dest, cidade_dest = excluded.cidade_dest;
  get diagnostics n = row_count;
  return n;
end $$;

-- The staged file stored: nothing when any of the three record kinds is missing (the answer then
-- names none stored). Answers the rows stored of each kind.
create function dbo.grava_prefatura_dhl(out prefaturas integer, out conhecimentos integer, out nfs integer)
language plpgsql as $$
begin
  prefaturas := 0; conhecimentos := 0; nfs := 0;
  if not exists (select 1 from pg_temp.prefatura_dhl_cab) or not exists (select 1 from pg_temp.prefatura_dhl_conhec)
     or not exists (select 1 from pg_temp.prefatura_dhl_nf) then
    return;
  end if;
  prefaturas := dbo.stproc_iae_prefat_dhl();
  conhecimentos := dbo.stproc_iae_conhecimento_dhl();
  nfs := dbo.stproc_iae_nf_dhl();
end $$;

-- The pre-invoices of a closing period: header, protocol and NF, DHL's figures beside the
-- forwarder's own of the dispatch note the protocol names (the live note of that number holding
-- the NF, else the live note of that number), ordered by pre-invoice, protocol and NF. `nfs_nd`
-- is the note's NF numbers of the selection, last first, each followed by a comma, the last comma
-- a blank.
create function dbo.stored_prefat_dhl_rel(dt_ini date, dt_fim date)
returns table (num_prefa_prf integer, cd_deposito varchar, nome_cli_dhl varchar, dt_ini_fechamento date,
               dt_fim_fechamento date, valor_prefat numeric, num_protocolo integer, volume numeric, peso numeric,
               vlr_bruto numeric, vlr_frete numeric, vlr_frete_peso numeric, vlr_taxa numeric, vlr_tributo numeric,
               vlr_pedagio numeric, vlr_ademe numeric, vlr_icms numeric, vlr_tot numeric, num_nf varchar,
               serie_nf varchar, vlr_nf_dhl numeric, cod_grupoempresa integer, numero_nd integer,
               numero_notafiscal varchar, nfs_nd text, tot_nf_korv numeric, advalorem_korv numeric,
               tarifa_korv numeric, entrega_korv numeric, emergencia_korv numeric, tot_peso_korv numeric,
               quant_tot_pesocubado numeric, despacho_valor numeric, redespacho_valor numeric,
               outros_valor numeric, tot_frete_korv numeric)
language sql stable as $$
  with sel as (
    select p.num_prefat, p.cd_deposito, p.nome_cli_dhl, p.dt_ini_fechamento, p.dt_fim_fechamento, p.vlr_frete as valor_prefat,
           c.num_protocolo, c.volume, c.peso, c.vlr_bruto, c.vlr_frete, c.vlr_frete_peso, c.vlr_taxa, c.vlr_tributo,
           c.vlr_pedagio, c.vlr_ademe, c.vlr_icms, c.vlr_tot, n.num_nf, n.serie_nf, n.vlr_merc_nf,
           nd.cod_grupoempresa, nd.numero_nd, nd.valor_tot_nota_fiscal, nd.advalorem_valor, nd.tarifa_valor,
           nd.entrega_valor, nd.emergencia_valor, nd.quant_tot_pesoreal, nd.quant_tot_pesocubado, nd.despacho_valor,
           nd.redespacho_valor, nd.outros_valor, nd.valor_tot_frete_nd
      from dbo.dhlprefat p
      join dbo.dhlconhecimento c on c.num_prefat = p.num_prefat
      join dbo.dhlnf n on n.num_prefat = c.num_prefat and n.num_protocolo = c.num_protocolo
      left join lateral (
        select d.* from dbo.nota_despacho d
         where d.numero_nd = c.num_protocolo and coalesce(d.status, '') <> 'C'
         order by exists (select 1 from dbo.nota_despacho_notafiscal f
                           where f.cod_grupoempresa = d.cod_grupoempresa and f.numero_nd = d.numero_nd
                             and ltrim(f.numero_notafiscal, '0') = ltrim(n.num_nf, '0')) desc,
                  d.cod_grupoempresa
         limit 1) nd on true
     where p.dt_ini_fechamento >= dt_ini and p.dt_fim_fechamento <= dt_fim),
  nfs as (
    select s.num_prefat, s.num_protocolo,
           rtrim(string_agg(left(s.num_nf, 7) || ',', '' order by lpad(s.num_nf, 8, '0') desc), ',') || ' ' as nfs_nd
      from sel s group by s.num_prefat, s.num_protocolo)
  select s.num_prefat, s.cd_deposito, s.nome_cli_dhl, s.dt_ini_fechamento, s.dt_fim_fechamento, s.valor_prefat,
         s.num_protocolo, s.volume, s.peso, s.vlr_bruto, s.vlr_frete, s.vlr_frete_peso, s.vlr_taxa, s.vlr_tributo,
         s.vlr_pedagio, s.vlr_ademe, s.vlr_icms, s.vlr_tot, s.num_nf, s.serie_nf, s.vlr_merc_nf,
         s.cod_grupoempresa, coalesce(s.numero_nd, s.num_protocolo), s.num_nf,
         f.nfs_nd,
         s.valor_tot_nota_fiscal, s.advalorem_valor, s.tarifa_valor, s.entrega_valor, s.emergencia_valor,
         s.quant_tot_pesoreal, s.quant_tot_pesocubado, s.despacho_valor, s.redespacho_valor, s.outros_valor,
         s.valor_tot_frete_nd
    from sel s join nfs f on f.num_prefat = s.num_prefat and f.num_protocolo = s.num_protocolo
   order by s.num_prefat, s.num_protocolo, lpad(s.num_nf, 8, '0');
$$;
