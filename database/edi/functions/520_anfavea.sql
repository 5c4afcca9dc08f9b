-- The car-maker's ANFAVEA transport-document files (layout in database/edi/ANFAVEA.md): which
-- dispatch notes a selection chooses, why a note gets no file, and the lines of each file.

-- Records the ANFAVEA files of the notes given, one each in their order, and answers each file's
-- sequence (the next after the last recorded, 1 to 99999 and round again), all taken under one
-- lock. The program's role writes this history only through here.
create function dbo.registra_anfavea(grupos integer[], nds integer[], usuario varchar)
returns table (ordem integer, cod_grupoempresa integer, numero_nd integer, seq integer)
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  ultima integer;
begin
  perform dbo.exige_usuario();
  perform pg_advisory_xact_lock(hashtext('EDI_ANFAVEA_SEQ'));
  select h.seq into ultima from dbo.edi_anfavea_historico h order by h.id desc limit 1;
  return query
  with novas as (
    select n.ordem::integer as ordem, n.grupo, n.nd, ((coalesce(ultima, 0) + n.ordem - 1) % 99999 + 1)::integer as seq
      from unnest(grupos, nds) with ordinality n(grupo, nd, ordem)
  ), gravadas as (
    -- Written whether or not the rows below read it.
    insert into dbo.edi_anfavea_historico (seq, cod_grupoempresa, numero_nd, usuario)
    select v.seq, v.grupo, v.nd, dbo.usuario_carimbo(registra_anfavea.usuario) from novas v order by v.ordem
  )
  select v.ordem, v.grupo, v.nd, v.seq from novas v order by v.ordem;
end $$;

-- The notes of the selections asked (in this order: 'REMETENTE', 'DESTINATARIO', 'PAGADOR',
-- 'AMBOS', 'ND'), never a minute ('M'); a note that two selections choose comes once, with the
-- first. The period covers whole days, both ends included; a root is the first eight
-- characters of a party's tax id, matched against the sender, the recipient, or the payer the
-- note's freight condition names (sender "C", recipient "F", third party "T").
create function dbo.anfavea_notas(selecoes varchar[], grupo integer, nd integer, dt_ini date, dt_fim date,
                                  raiz_rem varchar, raiz_dest varchar, raiz_pag varchar)
returns table (cod_grupoempresa integer, numero_nd integer, selecao varchar)
language sql stable as $$
  with periodo as (
    select $4::timestamp as inicio, ($5 + 1)::timestamp as fim
  ), escolhidas as (
    select n.cod_grupoempresa, n.numero_nd, 'REMETENTE'::varchar as selecao, 1 as passo
      from dbo.nota_despacho n, periodo p
     where 'REMETENTE' = any($1) and dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, $6)
       and n.data_emissao >= p.inicio and n.data_emissao < p.fim
    union all
    select n.cod_grupoempresa, n.numero_nd, 'DESTINATARIO', 2
      from dbo.nota_despacho n, periodo p
     where 'DESTINATARIO' = any($1) and dbo.cnpj_da_raiz(n.dest_cod_cnpj_cpf, $7)
       and n.data_emissao >= p.inicio and n.data_emissao < p.fim
    union all
    select p.cod_grupoempresa, p.numero_nd, 'PAGADOR', 3
      from dbo.notas_pagador_periodo($8, true, $4, $5) p
     where 'PAGADOR' = any($1)
    union all
    select n.cod_grupoempresa, n.numero_nd, 'AMBOS', 4
      from dbo.nota_despacho n, periodo p
     where 'AMBOS' = any($1) and dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, $6) and dbo.cnpj_da_raiz(n.dest_cod_cnpj_cpf, $7)
       and n.data_emissao >= p.inicio and n.data_emissao < p.fim
    union all
    select n.cod_grupoempresa, n.numero_nd, 'ND', 5
      from dbo.nota_despacho n
     where 'ND' = any($1) and n.cod_grupoempresa = $2 and n.numero_nd = $3
  )
  select u.cod_grupoempresa, u.numero_nd, u.selecao
    from (select distinct on (e.cod_grupoempresa, e.numero_nd) e.*
            from escolhidas e
            join dbo.nota_despacho n on n.cod_grupoempresa = e.cod_grupoempresa and n.numero_nd = e.numero_nd
           where coalesce(n.tipo_nd_ctrc, '') <> 'M'
           order by e.cod_grupoempresa, e.numero_nd, e.passo) u
   order by u.passo, u.cod_grupoempresa, u.numero_nd
$$;

-- The lines of the files of the notes given with their sequences: for each, ITP, CT1, one CT2 per
-- NF, FTP; `ordem` the note's place, then the record's.
create function dbo.anfavea_linhas(grupos integer[], nds integer[], seqs integer[], agora timestamp)
returns table (ordem integer, parte integer, item integer, linha text)
language sql stable as $$
  with notas as (
    select e.ordem::integer as ordem, e.seq, n.*,
           (select count(*) from dbo.nota_despacho_notafiscal f
             where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd)::integer as nfs
      from unnest($1, $2, $3) with ordinality e(grupo, nd, seq, ordem)
      join dbo.nota_despacho n on n.cod_grupoempresa = e.grupo and n.numero_nd = e.nd
  ), emissor as (
    select dbo.edi_texto(dbo.edi_parametro_valor('EDI_CNPJ'), 14) as cnpj,
           dbo.edi_texto(dbo.edi_parametro_valor('ANFAVEA_CODIGO_TRANSPORTADORA'), 8) as codigo,
           dbo.edi_texto(dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL'), 25) as nome
  )
  select n.ordem, 1, 0,
         'ITP' || '009' || '01' || dbo.edi_numero(n.seq, 5, 'sequência do arquivo') || to_char($4, 'YYMMDDHH24MISS')
         || m.cnpj || dbo.edi_texto(n.dest_cod_cnpj_cpf, 14) || m.codigo || repeat(' ', 8) || m.nome
         || dbo.edi_texto(n.dest_nome, 25) || repeat(' ', 9)
    from notas n, emissor m
  union all
  select n.ordem, 2, 0,
         'CT1'
         || dbo.edi_numero(coalesce(n.ext_cod_ctrc::bigint,
                                    nullif(regexp_replace(coalesce(n.ext_cod_house, ''), '[^0-9]', '', 'g'), '')::bigint,
                                    n.numero_nd), 10, 'número do conhecimento')
         || dbo.edi_texto(n.serie_doc_fiscal, 5) || coalesce(to_char(n.data_emissao, 'YYMMDD'), repeat(' ', 6))
         || dbo.edi_texto(n.rem_cod_cnpj_cpf, 14) || dbo.edi_texto(n.dest_cod_cnpj_cpf, 14)
         || dbo.edi_texto(case n.cif_fob when 'C' then n.rem_cod_cnpj_cpf when 'F' then n.dest_cod_cnpj_cpf
                               else n.ter_cod_cnpj_cpf end, 14)
         || dbo.edi_texto(n.ext_cod_fiscal, 4) || dbo.edi_valor(n.valor_tot_frete_nd, 13, 2, 'frete total')
         || dbo.edi_valor(n.ext_base_calculo, 13, 2, 'base do ICMS')
         || dbo.edi_valor(n.ext_aliq_icms, 4, 2, 'alíquota do ICMS')
         || dbo.edi_valor(n.ext_valor_icms, 13, 2, 'valor do ICMS')
         || dbo.edi_valor(n.quant_tot_pesotaxado, 7, 0, 'peso taxado')
         || case when n.cif_fob = 'C' then 'C' else 'F' end || repeat(' ', 7)
    from notas n
  union all
  select n.ordem, 3, f.sequencia_notafiscal,
         'CT2' || dbo.edi_numero(btrim(f.numero_notafiscal)::bigint, 9, 'número da NF')
         || dbo.edi_texto(btrim(f.serie_nf), 3) || coalesce(to_char(f.data_notafiscal, 'YYMMDD'), repeat(' ', 6))
         || dbo.edi_valor(f.valor_notafiscal, 13, 2, 'valor da NF') || dbo.edi_texto(f.cd_danfe, 44) || repeat(' ', 50)
    from notas n
    join dbo.nota_despacho_notafiscal f on f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
  union all
  select n.ordem, 4, 0,
         'FTP' || dbo.edi_numero(n.seq, 5, 'sequência do arquivo') || dbo.edi_numero(n.nfs + 3, 9, 'registros')
         || dbo.edi_valor(n.valor_tot_frete_nd, 17, 2, 'frete total') || repeat(' ', 94)
    from notas n
$$;

-- The ANFAVEA files of a selection, in one call: for each note the selections choose (see
-- dbo.anfavea_notas; `cnpj`, `cnpj_destinatario` and `cnpj_pagador` give the roots, the group and
-- number the one note), either the lines of its file with the sequence drawn for it, or the log
-- lines telling why it has none: a sender or recipient without tax id; a note that is neither a
-- road nor an air transport document and has no ICMS value (it is no fiscal document); an NF
-- whose number is not a number of at most nine digits. Rows in order (`ordem`); a file's rows
-- follow each other.
create function dbo.stored_edi_anfavea(cnpj varchar, cod_grupoempresa integer, numero_nd integer,
                                       cnpj_destinatario varchar, usuario varchar, cnpj_pagador varchar,
                                       dt_ini date, dt_fim date, selecoes varchar[])
returns table (ordem integer, grupo_nd integer, nd integer, ret_num_seq varchar(8), linha text, log text)
language plpgsql as $$
declare
  agora timestamp := localtimestamp(0);
  grupos integer[];
  nds integer[];
  seqs integer[];
begin
  -- The notes chosen, each with the reasons it gets no file (none for a note that gets one).
  create temp table if not exists anfavea_escolhidas (ordem integer, grupo integer, nd integer, motivos text[],
                                                      seq integer) on commit drop;
  truncate pg_temp.anfavea_escolhidas;
  insert into pg_temp.anfavea_escolhidas (ordem, grupo, nd, motivos)
  select row_number() over ()::integer, n.cod_grupoempresa, n.numero_nd,
         case
           when n.rem_cod_cnpj_cpf is null
             then array['O CNPJ do Rementente é nulo para a ND ' || n.numero_nd, 'Arquivo Não gerado para a ND ' || n.numero_nd]
           when n.dest_cod_cnpj_cpf is null
             then array['O CNPJ do Destinatário é nulo para a ND ' || n.numero_nd,
                        'Arquivo Não gerado para a ND ' || n.numero_nd]
           when n.ext_cod_house is null and n.ext_cod_ctrc is null
                and coalesce((select p.valor_icms from dbo.stored_status_nota_despacho_house_preview(
                                n.cod_grupoempresa, n.numero_nd, null) p), 0) = 0
             then array['Arquivo ' || case when e.selecao in ('REMETENTE', 'DESTINATARIO') then 'não' else 'Não' end
                        || ' gerado para a ND ' || n.cod_grupoempresa || '-' || n.numero_nd
                        || '. Motivo: A ND não é documento fiscal e não tem valor de ICMS!!!']
           when r.nfs is not null
             then array['Arquivo ' || case when e.selecao in ('REMETENTE', 'DESTINATARIO') then 'não' else 'Não' end
                        || ' gerado para a ND ' || n.cod_grupoempresa || '-' || n.numero_nd
                        || '. Motivo: o número da NF ' || r.nfs || ' não é um número de até 9 dígitos.']
         end
    from dbo.anfavea_notas(selecoes, stored_edi_anfavea.cod_grupoempresa, stored_edi_anfavea.numero_nd, dt_ini, dt_fim,
                           coalesce(nullif(left(btrim(coalesce(cnpj, '')), 8), ''), '0'),
                           coalesce(nullif(left(btrim(coalesce(cnpj_destinatario, '')), 8), ''), '0'),
                           coalesce(nullif(left(btrim(coalesce(cnpj_pagador, '')), 8), ''), '0')) e
    join dbo.nota_despacho n on n.cod_grupoempresa = e.cod_grupoempresa and n.numero_nd = e.numero_nd
    left join lateral (select string_agg(coalesce(f.numero_notafiscal, '(vazio)'), ', ') as nfs
                         from dbo.nota_despacho_notafiscal f
                        where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
                          and coalesce(btrim(f.numero_notafiscal), '') !~ '^[0-9]{1,9}$') r on true;

  select array_agg(a.grupo order by a.ordem), array_agg(a.nd order by a.ordem)
    into grupos, nds
    from pg_temp.anfavea_escolhidas a where a.motivos is null;
  if grupos is not null then
    update pg_temp.anfavea_escolhidas a set seq = s.seq
      from dbo.registra_anfavea(grupos, nds, usuario) s
     where a.grupo = s.cod_grupoempresa and a.nd = s.numero_nd;
    select array_agg(a.seq order by a.ordem) into seqs from pg_temp.anfavea_escolhidas a where a.motivos is null;
  end if;

  return query
  with com_arquivo as (
    select (row_number() over (order by a.ordem))::integer as indice, a.*
      from pg_temp.anfavea_escolhidas a where a.motivos is null
  )
  select (row_number() over (order by x.ordem, x.parte, x.item))::integer, x.grupo, x.nd, x.seq_texto, x.linha, x.log
    from (select a.ordem, m.parte::integer as parte, 0 as item, a.grupo, a.nd, null::varchar(8) as seq_texto,
                 null::text as linha, m.motivo as log
            from pg_temp.anfavea_escolhidas a
           cross join lateral unnest(a.motivos) with ordinality m(motivo, parte)
           where a.motivos is not null
          union all
          select a.ordem, l.parte, l.item, a.grupo, a.nd, lpad(a.seq::text, 5, '0')::varchar(8), l.linha, null
            from dbo.anfavea_linhas(grupos, nds, seqs, agora) l
            join com_arquivo a on a.indice = l.ordem) x
   order by x.ordem, x.parte, x.item;
end $$;
