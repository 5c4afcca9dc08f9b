-- The NOTFIS files the forwarder writes (layout in database/edi/NOTFIS.md): the NFs of the notes
-- on air waybills for a carrier, and of a client's notes of a period.

-- A date typed dd/mm/yyyy; refused naming the field when it is not one.
create function dbo.edi_data_digitada(texto varchar, campo text) returns date
language plpgsql immutable as $$
begin
  if coalesce(btrim(texto), '') !~ '^[0-9]{2}/[0-9]{2}/[0-9]{4}$' then
    raise exception '% inválida: "%". Informe a data como dd/mm/aaaa.', campo, coalesce(texto, '');
  end if;
  return to_date(btrim(texto), 'DD/MM/YYYY');
exception when datetime_field_overflow or invalid_datetime_format then
  raise exception '% inválida: "%". Informe a data como dd/mm/aaaa.', campo, texto;
end $$;

-- The lines of a NOTFIS file of the notes given (in that order, grouped by shipper), each with
-- its volumes rule: null tells every NF's own count, a number tells it on the note's first NF
-- and 0 on its other NFs. `destinatario` names the file's recipient in 000. One query for all
-- the notes; an NF number the record cannot hold refuses the file, naming note and NF.
create function dbo.notfis_linhas(grupos integer[], nds integer[], volumes integer[], destinatario text,
                                  agora timestamp)
returns table (linha text)
language plpgsql stable as $$
declare
  marca text := to_char(agora, 'DDMM') || to_char(agora, 'HH24MI') || '0';
  ruim record;
begin
  if coalesce(array_length(nds, 1), 0) = 0 then
    return;
  end if;
  select f.cod_grupoempresa, f.numero_nd, f.numero_notafiscal into ruim
    from unnest(grupos, nds) e(grupo, nd)
    join dbo.nota_despacho_notafiscal f on f.cod_grupoempresa = e.grupo and f.numero_nd = e.nd
   where coalesce(btrim(f.numero_notafiscal), '') !~ '^[0-9]{1,8}$'
   limit 1;
  if found then
    raise exception 'A NF % da ND %-% não cabe no número do NOTFIS (até 8 dígitos).',
      coalesce(ruim.numero_notafiscal, '(vazia)'), ruim.cod_grupoempresa, ruim.numero_nd;
  end if;
  return query
  with notas as (
    select e.ordem, e.volumes as volumes_informados, d.*,
           not exists (select 1 from dbo.nota_despacho_notafiscal f
                        where f.cod_grupoempresa = d.cod_grupoempresa and f.numero_nd = d.numero_nd
                          and f.qt_volumes is not null) as sem_volumes_nf
      from unnest(grupos, nds, volumes) with ordinality e(grupo, nd, volumes, ordem)
      join dbo.nota_despacho d on d.cod_grupoempresa = e.grupo and d.numero_nd = e.nd
  ), remetentes as (
    select distinct on (coalesce(n.rem_cod_cnpj_cpf, '')) coalesce(n.rem_cod_cnpj_cpf, '') as chave, n.*
      from notas n order by coalesce(n.rem_cod_cnpj_cpf, ''), n.ordem
  ), nfs as (
    select coalesce(n.rem_cod_cnpj_cpf, '') as chave, n.*, f.sequencia_notafiscal, f.serie_nf,
           f.numero_notafiscal, f.data_notafiscal, f.valor_notafiscal, f.qt_volumes, f.cd_danfe,
           row_number() over (partition by n.cod_grupoempresa, n.numero_nd order by f.sequencia_notafiscal) = 1
             as primeira
      from notas n
      join dbo.nota_despacho_notafiscal f on f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
  ), linhas as (
    select ''::text as chave, 0::bigint as ordem, 0 as parte, 0 as item,
           '000' || dbo.edi_texto(upper(dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL')), 35)
           || dbo.edi_texto(upper(destinatario), 35) || to_char(agora, 'DDMMYY') || to_char(agora, 'HH24MI')
           || 'NOT' || marca || repeat(' ', 145) as linha, 0 as bloco
    union all
    select '', 0, 1, 0, '310' || 'NOTFI' || marca || repeat(' ', 223), 0
    union all
    select r.chave, 0, 0, 0,
           '311' || dbo.edi_texto(r.rem_cod_cnpj_cpf, 14) || dbo.edi_texto(upper(r.rem_insest), 15)
           || dbo.edi_texto(upper(btrim(concat_ws(' ', r.rem_endereco_log, r.rem_endereco, r.rem_endereco_nr))), 40)
           || dbo.edi_texto(upper(r.rem_cidade), 35) || dbo.edi_texto(r.rem_cep, 9) || dbo.edi_texto(upper(r.rem_estado), 9)
           || to_char(agora, 'DDMMYYYY') || dbo.edi_texto(upper(r.rem_nome), 40) || repeat(' ', 67), 1
      from remetentes r
    union all
    select coalesce(n.rem_cod_cnpj_cpf, ''), n.ordem, 1, 0,
           '312' || dbo.edi_texto(upper(n.dest_nome), 40) || dbo.edi_texto(n.dest_cod_cnpj_cpf, 14)
           || dbo.edi_texto(upper(n.dest_insest), 15)
           || dbo.edi_texto(upper(btrim(concat_ws(' ', n.dest_endereco_log, n.dest_endereco, n.dest_endereco_nr))), 40)
           || dbo.edi_texto(upper(n.dest_bairro), 20) || dbo.edi_texto(upper(n.dest_cidade), 35)
           || dbo.edi_texto(n.dest_cep, 9) || repeat(' ', 9) || dbo.edi_texto(upper(n.dest_estado), 9)
           || repeat(' ', 4) || dbo.edi_texto(n.dest_fone, 35)
           || case when length(coalesce(n.dest_cod_cnpj_cpf, '')) = 14 then '1' else '2' end || repeat(' ', 6), 1
      from notas n
    union all
    select f.chave, f.ordem, 2, f.sequencia_notafiscal,
           '313' || dbo.edi_texto(f.numero_nd::text, 15) || repeat(' ', 7)
           || case when f.tipo_tabela = 'R' then '1' else '2' end || '1' || '1'
           || case when f.cif_fob = 'C' then 'C' else 'F' end
           || dbo.edi_texto(btrim(f.serie_nf), 3) || lpad(btrim(f.numero_notafiscal), 8, '0')
           || coalesce(to_char(f.data_notafiscal, 'DDMMYYYY'), repeat(' ', 8))
           || dbo.edi_texto(upper(f.conteudo), 15) || dbo.edi_texto(upper(f.embalagem), 15)
           || dbo.edi_valor(case when f.volumes_informados is not null
                                   then case when f.primeira then f.volumes_informados else 0 end
                                 when f.sem_volumes_nf then case when f.primeira then coalesce(f.quant_tot_volume, 0) else 0 end
                                 else coalesce(f.qt_volumes, 0) end, 7, 2, 'volumes')
           || dbo.edi_valor(f.valor_notafiscal, 15, 2, 'valor da NF')
           || dbo.edi_valor(case when f.primeira then f.quant_tot_pesoreal else 0 end, 7, 2, 'peso')
           || repeat('0', 5) || case when coalesce(f.ext_valor_icms, 0) > 0 then 'S' else 'N' end || 'N'
           || repeat('0', 15) || repeat('0', 15) || repeat(' ', 7) || 'N'
           || dbo.edi_valor(case when f.primeira then f.tarifa_valor else 0 end, 15, 2, 'frete peso')
           || dbo.edi_valor(case when f.primeira then f.advalorem_valor else 0 end, 15, 2, 'ad valorem')
           || repeat('0', 15)
           || dbo.edi_valor(case when f.primeira then f.valor_tot_frete_nd else 0 end, 15, 2, 'frete total')
           || 'I' || dbo.edi_valor(case when f.primeira then f.ext_valor_icms else 0 end, 12, 2, 'ICMS')
           || repeat('0', 12) || 'N' || dbo.edi_texto(f.cd_danfe, 44), 1
      from nfs f
    union all
    select coalesce(n.rem_cod_cnpj_cpf, ''), n.ordem, 3, 0,
           '317' || dbo.edi_texto(upper(case n.cif_fob when 'C' then n.rem_nome when 'F' then n.dest_nome
                                                  else n.ter_nome end), 40)
           || dbo.edi_texto(case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                                 else n.ter_cod_cnpj_cpf end, 14) || repeat(' ', 183), 1
      from notas n
    union all
    select coalesce(n.rem_cod_cnpj_cpf, ''), n.ordem, 4, 0,
           '319' || dbo.edi_valor(n.quant_tot_pesoreal, 15, 2, 'peso real')
           || dbo.edi_valor(n.quant_tot_pesocubado, 15, 2, 'peso cubado')
           || dbo.edi_valor(n.valor_tot_nota_fiscal, 15, 2, 'valor das NFs')
           || dbo.edi_valor(n.tarifa_valor, 15, 2, 'tarifa') || dbo.edi_valor(n.advalorem_valor, 15, 2, 'ad valorem')
           || dbo.edi_valor(n.entrega_valor, 15, 2, 'entrega') || dbo.edi_valor(n.outros_valor, 15, 2, 'outros')
           || dbo.edi_valor(n.suframa_valor, 15, 2, 'suframa') || repeat('0', 15)
           || dbo.edi_valor(n.ext_valor_icms, 15, 2, 'ICMS') || dbo.edi_valor(n.ext_aliq_icms, 15, 2, 'alíquota')
           || dbo.edi_valor(n.valor_tot_frete_nd, 15, 2, 'frete total') || repeat(' ', 32)
           || dbo.edi_texto(n.serie_doc_fiscal, 3)
           || dbo.edi_numero(coalesce(n.ext_cod_ctrc::bigint,
                                      nullif(regexp_replace(coalesce(n.ext_cod_house, ''), '[^0-9]', '', 'g'), '')::bigint,
                                      0), 9, 'conhecimento')
           || repeat(' ', 13), 1
      from notas n
  )
  select l.linha from linhas l order by l.bloco, l.chave, l.ordem, l.parte, l.item;
end $$;

-- The NOTFIS of a carrier's air waybills: those picked on the screen (`selecao`, with the
-- volumes typed per waybill), else the one waybill `awb`, else its waybills of the period typed
-- (dd/mm/yyyy, whole days). `cod_grupoempresa`, `usuario`, `ativar_radical` and `dateformat`
-- are accepted as the screen passes them: the notes are every note on the waybills, the dates
-- are those of the layout.
create function dbo.stored_notfis_awb(awb varchar(20), sig_transportadora varchar(3), cod_grupoempresa integer,
                                      dt_ini varchar(10), dt_fim varchar(10), usuario varchar(10),
                                      ativar_radical boolean, dateformat varchar(6), selecao varchar(40) default null)
returns table (linha text)
language plpgsql stable as $$
declare
  cia varchar := upper(btrim(coalesce(sig_transportadora, '')));
  inicio date;
  fim date;
  grupos integer[];
  nds integer[];
  volumes integer[];
begin
  if selecao is not null then
    -- Each waybill's typed count goes on its first note; the others of the waybill tell 0.
    select array_agg(s.cod_grupoempresa order by s.ordem), array_agg(s.numero_nd order by s.ordem),
           array_agg(s.volumes order by s.ordem)
      into grupos, nds, volumes
      from (select a.cod_grupoempresa, a.numero_nd,
                   case when a.qt_volumes < 0 then null
                        when row_number() over (partition by a.sig_transportadora, a.sig_awb
                                                order by a.cod_grupoempresa, a.numero_nd) = 1 then a.qt_volumes
                        else 0 end as volumes,
                   row_number() over (order by a.sig_transportadora, a.sig_awb, a.cod_grupoempresa,
                                      a.numero_nd) as ordem
              from (select distinct on (x.sig_transportadora, x.sig_awb, x.cod_grupoempresa, x.numero_nd)
                           x.sig_transportadora, x.sig_awb, x.qt_volumes, x.cod_grupoempresa, x.numero_nd
                      from tempdb.auxawb x where x.selecao = stored_notfis_awb.selecao
                     order by x.sig_transportadora, x.sig_awb, x.cod_grupoempresa, x.numero_nd, x.id desc) a) s;
  elsif btrim(coalesce(awb, '')) <> '' then
    select array_agg(a.cod_grupoempresa order by a.cod_grupoempresa, a.numero_nd),
           array_agg(a.numero_nd order by a.cod_grupoempresa, a.numero_nd)
      into grupos, nds
      from dbo.awb_nds a where a.sig_transportadora = cia and a.sig_awb = upper(btrim(awb));
  else
    inicio := dbo.edi_data_digitada(dt_ini, 'Data inicial');
    fim := dbo.edi_data_digitada(dt_fim, 'Data final');
    select array_agg(a.cod_grupoempresa order by w.data_awb, a.sig_awb, a.cod_grupoempresa, a.numero_nd),
           array_agg(a.numero_nd order by w.data_awb, a.sig_awb, a.cod_grupoempresa, a.numero_nd)
      into grupos, nds
      from dbo.awb w
      join dbo.awb_nds a on a.sig_transportadora = w.sig_transportadora and a.sig_awb = w.awb
     where w.sig_transportadora = cia and w.data_awb >= inicio and w.data_awb < fim + 1;
  end if;
  if volumes is null then
    volumes := array_fill(null::integer, array[coalesce(array_length(nds, 1), 0)]);
  end if;
  return query
  select l.linha from dbo.notfis_linhas(grupos, nds, volumes,
                                        (select t.nome from dbo.transportadora t where t.sigla = cia),
                                        localtimestamp(0)) l;
end $$;

-- The NOTFIS of a client's notes of a period in the company group: those it pays (see
-- dbo.notas_pagador_periodo; with `ativar_radical` by its tax-id root).
create function dbo.stored_notfis_simpress(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini date,
                                           dt_fim date, usuario varchar(10), ativar_radical boolean,
                                           dateformat varchar(6))
returns table (linha text)
language plpgsql stable as $$
declare
  grupos integer[];
  nds integer[];
begin
  select array_agg(p.cod_grupoempresa order by p.cod_grupoempresa, p.numero_nd),
         array_agg(p.numero_nd order by p.cod_grupoempresa, p.numero_nd)
    into grupos, nds
    from dbo.notas_pagador_periodo(stored_notfis_simpress.codigo_cnpj_cpf, coalesce(ativar_radical, false), dt_ini,
                                   dt_fim) p
   where p.cod_grupoempresa = stored_notfis_simpress.cod_grupoempresa;
  return query
  select l.linha
    from dbo.notfis_linhas(grupos, nds, array_fill(null::integer, array[coalesce(array_length(nds, 1), 0)]),
                           (select c.nome from dbo.cliente c where c.codigo_cnpj_cpf = btrim(stored_notfis_simpress.codigo_cnpj_cpf)),
                           localtimestamp(0)) l;
end $$;

-- The OCOREN of a client's notes of a period in a customer model: "SIMPRESS" is the standard
-- OCOREN of the client's shipments (dbo.ocoren_linhas), the run recorded; with the root active the
-- notes of every client sharing the tax id's root are included.
-- The "Messenger" operation is accepted and changes nothing: the customer model defines no
-- lines of its own for it, so its file is the standard one.
create function dbo.stored_oen_job(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini date,
                                   dt_fim date, usuario varchar(10), ativar_radical boolean,
                                   dateformat varchar(6), modelo varchar(50), operacao_messenger boolean)
returns table (linha text)
language plpgsql as $$
begin
  if upper(btrim(coalesce(modelo, ''))) <> 'SIMPRESS' then
    raise exception 'Modelo de OCOREN desconhecido: %.', coalesce(modelo, '');
  end if;
  return query
  select o.linha from dbo.ocoren_linhas(cod_grupoempresa, codigo_cnpj_cpf, dt_ini::timestamp,
                                        (dt_fim + 1)::timestamp - interval '1 second', usuario,
                                        coalesce(ativar_radical, false), null, false) o;
end $$;
