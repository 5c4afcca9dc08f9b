-- The car-maker's ANFAVEA transport-document files (layout in database/edi/ANFAVEA.md): which
-- dispatch notes a selection chooses, why a note gets no file, and the lines of each file.

-- Records one ANFAVEA file of a note and answers its sequence (1 to 99999 and round again),
-- taken under a lock. The program's role writes this history only through here.
create function dbo.registra_anfavea(cod_grupoempresa integer, numero_nd integer, usuario varchar)
returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  proxima integer;
begin
  perform dbo.exige_usuario();
  perform pg_advisory_xact_lock(hashtext('EDI_ANFAVEA_SEQ'));
  select h.seq + 1 into proxima from dbo.edi_anfavea_historico h order by h.id desc limit 1;
  if proxima is null or proxima > 99999 then
    proxima := 1;
  end if;
  insert into dbo.edi_anfavea_historico (seq, cod_grupoempresa, numero_nd, usuario)
  values (proxima, registra_anfavea.cod_grupoempresa, registra_anfavea.numero_nd,
          dbo.usuario_carimbo(registra_anfavea.usuario));
  return proxima;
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
     where 'REMETENTE' = any($1) and n.rem_cod_cnpj_cpf between $6 and $6 || '999999'
       and left(n.rem_cod_cnpj_cpf, 8) = $6 and n.data_emissao >= p.inicio and n.data_emissao < p.fim
    union all
    select n.cod_grupoempresa, n.numero_nd, 'DESTINATARIO', 2
      from dbo.nota_despacho n, periodo p
     where 'DESTINATARIO' = any($1) and n.dest_cod_cnpj_cpf between $7 and $7 || '999999'
       and left(n.dest_cod_cnpj_cpf, 8) = $7 and n.data_emissao >= p.inicio and n.data_emissao < p.fim
    union all
    select p.cod_grupoempresa, p.numero_nd, 'PAGADOR', 3
      from dbo.notas_pagador_periodo($8, true, $4, $5) p
     where 'PAGADOR' = any($1)
    union all
    select n.cod_grupoempresa, n.numero_nd, 'AMBOS', 4
      from dbo.nota_despacho n, periodo p
     where 'AMBOS' = any($1) and n.rem_cod_cnpj_cpf between $6 and $6 || '999999'
       and left(n.rem_cod_cnpj_cpf, 8) = $6 and left(n.dest_cod_cnpj_cpf, 8) = $7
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

-- The lines of one note's file with its sequence: ITP, CT1, one CT2 per NF, FTP.
create function dbo.anfavea_linhas(grupo integer, nd integer, seq integer, agora timestamp)
returns table (linha text)
language plpgsql stable as $$
declare
  n dbo.nota_despacho;
  nf record;
  notas integer := 0;
  controle text := dbo.edi_numero(seq, 5, 'sequência do arquivo');
begin
  select * into n from dbo.nota_despacho d where d.cod_grupoempresa = grupo and d.numero_nd = nd;
  if not found then
    return;
  end if;
  linha := 'ITP' || '009' || '01' || controle || to_char(agora, 'YYMMDDHH24MISS')
           || dbo.edi_texto(dbo.edi_parametro_valor('EDI_CNPJ'), 14) || dbo.edi_texto(n.dest_cod_cnpj_cpf, 14)
           || dbo.edi_texto(dbo.edi_parametro_valor('ANFAVEA_CODIGO_TRANSPORTADORA'), 8) || repeat(' ', 8)
           || dbo.edi_texto(dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL'), 25) || dbo.edi_texto(n.dest_nome, 25)
           || repeat(' ', 9);
  return next;
  linha := 'CT1'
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
           || case when n.cif_fob = 'C' then 'C' else 'F' end || repeat(' ', 7);
  return next;
  for nf in select f.numero_notafiscal, f.serie_nf, f.data_notafiscal, f.valor_notafiscal, f.cd_danfe
              from dbo.nota_despacho_notafiscal f
             where f.cod_grupoempresa = grupo and f.numero_nd = nd
             order by f.sequencia_notafiscal loop
    linha := 'CT2' || dbo.edi_numero(btrim(nf.numero_notafiscal)::bigint, 9, 'número da NF')
             || dbo.edi_texto(btrim(nf.serie_nf), 3) || coalesce(to_char(nf.data_notafiscal, 'YYMMDD'), repeat(' ', 6))
             || dbo.edi_valor(nf.valor_notafiscal, 13, 2, 'valor da NF') || dbo.edi_texto(nf.cd_danfe, 44)
             || repeat(' ', 50);
    notas := notas + 1;
    return next;
  end loop;
  linha := 'FTP' || controle || dbo.edi_numero(notas + 3, 9, 'registros')
           || dbo.edi_valor(n.valor_tot_frete_nd, 17, 2, 'frete total') || repeat(' ', 94);
  return next;
end $$;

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
  raiz_rem varchar := coalesce(nullif(left(btrim(coalesce(cnpj, '')), 8), ''), '0');
  raiz_dest varchar := coalesce(nullif(left(btrim(coalesce(cnpj_destinatario, '')), 8), ''), '0');
  raiz_pag varchar := coalesce(nullif(left(btrim(coalesce(cnpj_pagador, '')), 8), ''), '0');
  escolhida record;
  n dbo.nota_despacho;
  seq integer;
  icms numeric;
  texto_nao text;
  nf_ruim text;
begin
  ordem := 0;
  for escolhida in select * from dbo.anfavea_notas(selecoes, stored_edi_anfavea.cod_grupoempresa,
                                                    stored_edi_anfavea.numero_nd, dt_ini, dt_fim,
                                                    raiz_rem, raiz_dest, raiz_pag) loop
    select * into n from dbo.nota_despacho d
     where d.cod_grupoempresa = escolhida.cod_grupoempresa and d.numero_nd = escolhida.numero_nd;
    grupo_nd := n.cod_grupoempresa; nd := n.numero_nd; ret_num_seq := null; linha := null;
    if n.rem_cod_cnpj_cpf is null or n.dest_cod_cnpj_cpf is null then
      log := case when n.rem_cod_cnpj_cpf is null then 'O CNPJ do Rementente é nulo para a ND '
                  else 'O CNPJ do Destinatário é nulo para a ND ' end || n.numero_nd;
      ordem := ordem + 1;
      return next;
      log := 'Arquivo Não gerado para a ND ' || n.numero_nd;
      ordem := ordem + 1;
      return next;
      continue;
    end if;
    texto_nao := case when escolhida.selecao in ('REMETENTE', 'DESTINATARIO') then 'não' else 'Não' end;
    if n.ext_cod_house is null and n.ext_cod_ctrc is null then
      select p.valor_icms into icms
        from dbo.stored_status_nota_despacho_house_preview(n.cod_grupoempresa, n.numero_nd, null) p;
      if coalesce(icms, 0) = 0 then
        log := 'Arquivo ' || texto_nao || ' gerado para a ND ' || n.cod_grupoempresa || '-' || n.numero_nd
               || '. Motivo: A ND não é documento fiscal e não tem valor de ICMS!!!';
        ordem := ordem + 1;
        return next;
        continue;
      end if;
    end if;
    select string_agg(coalesce(f.numero_notafiscal, '(vazio)'), ', ') into nf_ruim
      from dbo.nota_despacho_notafiscal f
     where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd
       and coalesce(btrim(f.numero_notafiscal), '') !~ '^[0-9]{1,9}$';
    if nf_ruim is not null then
      log := 'Arquivo ' || texto_nao || ' gerado para a ND ' || n.cod_grupoempresa || '-' || n.numero_nd
             || '. Motivo: o número da NF ' || nf_ruim || ' não é um número de até 9 dígitos.';
      ordem := ordem + 1;
      return next;
      continue;
    end if;
    seq := dbo.registra_anfavea(n.cod_grupoempresa, n.numero_nd, usuario);
    ret_num_seq := lpad(seq::text, 5, '0');
    log := null;
    for linha in select l.linha from dbo.anfavea_linhas(n.cod_grupoempresa, n.numero_nd, seq, agora) l loop
      ordem := ordem + 1;
      return next;
    end loop;
  end loop;
end $$;
