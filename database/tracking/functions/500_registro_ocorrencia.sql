-- The occurrence record: a romaneio of tp_rol 'O' with one romaneioitem naming the document (an
-- ND "E", a pick-up "C" or an AWB "A"), its remarks, the solution mark of the document, the
-- indemnity kept in step with the solution, the cargo-history row of the document and, for an
-- AWB or a pick-up, the records of each of its dispatch notes. One call of
-- dbo.stored_grava_ocorrencia saves all of it or, on any refusal, nothing.

-- The letter of a solution text ("REALIZADA" 'E' ...), null for any other text.
create function dbo.ocorrencia_letra_solucao(solucao varchar)
returns varchar
language sql immutable as $$
  select case upper(btrim(solucao))
           when 'CANCELADA' then 'C' when 'REALIZADA' then 'E' when 'DEVOLVIDA' then 'D'
           when 'INDENIZADA' then 'I' when 'REPROGRAMADA' then 'R' when 'SUSPENSA' then 'S'
         end
$$;

-- The solution word of a letter, as the record shows it: empty for none, "NAO IMPLEMENTADO" for
-- an unknown letter.
create function dbo.ocorrencia_status_romaneio(sac varchar)
returns varchar
language sql immutable as $$
  select case coalesce(sac, '')
           when '' then '' when 'E' then 'REALIZADA' when 'D' then 'DEVOLVIDA' when 'C' then 'CANCELADA'
           when 'I' then 'INDENIZADA' when 'R' then 'REPROGRAMADA' when 'S' then 'SUSPENSA'
           else 'NAO IMPLEMENTADO'
         end
$$;
-- Marks the solution of documents' occurrences (one row per document): the kinds, groups,
-- numbers, record numbers (0 or null: none) and letters of the documents, in step.
create function dbo.ocorrencia_marca_sac(tipos varchar[], grupos integer[], docs varchar[], numeros integer[],
                                         sacs varchar[], data_sac timestamp, operador varchar)
returns void
language sql as $$
  insert into dbo.sac_documento as s (tipo_doc, cod_grupoempresa_doc, num_doc, numero_seq, sac, data_sac, operador)
  select d.tipo, d.grupo, btrim(d.doc), nullif(d.numero, 0), nullif(btrim(d.sac), ''), coalesce(data_sac, localtimestamp(0)),
         dbo.usuario_carimbo(operador)
    from unnest(tipos, grupos, docs, numeros, sacs) as d(tipo, grupo, doc, numero, sac)
  on conflict on constraint sac_documento_pkey do update
    set numero_seq = coalesce(excluded.numero_seq, s.numero_seq), sac = excluded.sac,
        data_sac = excluded.data_sac, operador = excluded.operador
$$;

-- Marks the solution of a document's occurrence.
create function dbo.stored_iae_sac(cod_grupoempresa_doc integer, numero_seq integer, num_doc varchar(20),
                                   tipo_doc varchar(1), sac varchar(1), data_sac timestamp, operador varchar(10))
returns void
language sql as $$
  select dbo.ocorrencia_marca_sac(array[tipo_doc]::varchar[], array[cod_grupoempresa_doc], array[num_doc]::varchar[],
                                  array[numero_seq], array[sac]::varchar[], data_sac, operador)
$$;

-- Appends remark `texto` to each of the occurrence records (grupos[i], numeros[i]), as the next
-- remark of each, written by `quem`; answers the numbers the remarks took within their records.
create function dbo.ocorrencia_inclui_observacoes(grupos integer[], numeros integer[], texto text,
                                                  cod_ocorrencia varchar, id_ocoren_clie integer, quem varchar)
returns setof integer
language sql as $$
  insert into dbo.historico_ocorrencia (cod_grupoempresa, numero_seq, seq, usuario, dt_hora, texto, cod_ocorrencia,
                                        id_ocoren_clie)
  select r.grupo, r.numero,
         coalesce((select max(h.seq) from dbo.historico_ocorrencia h
                    where h.cod_grupoempresa = r.grupo and h.numero_seq = r.numero), 0) + 1,
         left(quem, 10), localtimestamp(0), texto, nullif(btrim(cod_ocorrencia), ''), nullif(id_ocoren_clie, 0)
    from unnest(grupos, numeros) as r(grupo, numero)
  returning seq
$$;

-- Appends a remark to an occurrence record and answers its number within the record, written
-- by the bound user (`usuario` counts only for scripts: see dbo.usuario_carimbo).
create function dbo.stored_incluir_historico_ocorrencia(cod_grupoempresa integer, numero_seq integer,
                                                        texto varchar(8000), cod_ocorrencia varchar(2),
                                                        id_ocoren_clie integer, usuario varchar default null,
                                                        out ret_seq integer)
language sql as $$
  select dbo.ocorrencia_inclui_observacoes(array[cod_grupoempresa], array[numero_seq], texto, cod_ocorrencia, id_ocoren_clie,
                                           dbo.usuario_carimbo(usuario))
$$;

-- Whether occurrence code `codigo_ocorr` may be given to the document: the code is in use, no
-- party of the document refuses it, the document's cargo content does not call for another code,
-- and a code restricted to some users is used by one of them. Empty when it may.
create function dbo.stored_consiste_pareto(tp_doc varchar(1), cod_grupoempresa_doc integer, sig_doc varchar(3),
                                           num_doc varchar(20), codigo_ocorr varchar(2), out ret_msg varchar(255))
language plpgsql stable as $$
declare
  cod varchar := btrim(codigo_ocorr);
  remetente varchar;
  destinatario varchar;
  conteudo varchar;
  aplicar varchar;
  quem varchar;
begin
  ret_msg := '';
  if exists (select 1 from dbo.codocorrencia c where c.codigo = cod and c.inativo <> 0) then
    ret_msg := format('A Ocorrência nº %s está desabilitada.', cod);
    return;
  end if;
  if tp_doc = 'E' and btrim(num_doc) ~ '^[0-9]{1,9}$' then
    select n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.conteudo into remetente, destinatario, conteudo
      from dbo.nota_despacho n
     where n.cod_grupoempresa = cod_grupoempresa_doc and n.numero_nd = btrim(num_doc)::integer;
  elsif tp_doc = 'C' and btrim(num_doc) ~ '^[0-9]{1,9}$' then
    select c.cod_cnpj_cpf_remetente, c.cod_cnpj_cpf_destinatario, c.conteudo into remetente, destinatario, conteudo
      from dbo.coleta c
     where c.cod_grupoempresa = cod_grupoempresa_doc and c.numero_coleta = btrim(num_doc)::integer;
  elsif tp_doc = 'A' then
    select a.conteudo into conteudo from dbo.awb a
     where a.awb = btrim(num_doc) and a.sig_transportadora = upper(btrim(sig_doc));
  end if;
  select format('O cliente %s não aceita a ocorrência nº %s.', r.cd_cnpj_cpf, cod) into ret_msg
    from dbo.codocorrencia_cliente_nao_aceita r
   where r.cod_ocorrencia = cod
     and ((r.cd_cnpj_cpf = remetente and r.situacao in ('R', 'A')) or (r.cd_cnpj_cpf = destinatario and r.situacao in ('D', 'A')))
   limit 1;
  if found then
    return;
  end if;
  select o.cod_ocorrencia_aplicar into aplicar
    from dbo.ocorrencia_conteudo o
    join dbo.conteudo t on t.id_conteudo = o.cod_conteudo
   where o.cod_ocorrencia = cod and upper(t.ds_conteudo) = upper(btrim(conteudo));
  if found then
    ret_msg := format('Para o conteúdo %s aplique a ocorrência nº %s.', upper(btrim(conteudo)), aplicar);
    return;
  end if;
  if exists (select 1 from dbo.codocorrencia_usuario u where u.codocorrencia = cod) then
    -- The session's user is asked for only here: finding it is not cheap, and a propagation asks per note.
    quem := upper(left(dbo.getusuariosessao(), 10));
    if not exists (select 1 from dbo.codocorrencia_usuario u where u.codocorrencia = cod and upper(u.usuario) = quem) then
      ret_msg := format('O usuário %s não pode aplicar a ocorrência nº %s.', quem, cod);
    end if;
  end if;
  ret_msg := coalesce(ret_msg, '');
end $$;

-- Why code `codigo` cannot go on the document's record, or null when it can: the document's own
-- restrictions first; code 13 is then always accepted; any other code must be registered and not
-- be reserved for manifest liquidations (providence "O").
create function dbo.ocorrencia_recusa_codigo(tipo_doc varchar, cod_grupoempresa_doc integer, doc_inf varchar,
                                             num_doc varchar, codigo varchar)
returns varchar
language plpgsql stable as $$
declare
  msg varchar;
  providencia varchar;
begin
  if nullif(btrim(codigo), '') is null then
    return 'Informe o Código da Ocorrência!';
  end if;
  msg := dbo.stored_consiste_pareto(tipo_doc, cod_grupoempresa_doc, left(doc_inf, 3), num_doc, btrim(codigo));
  if coalesce(btrim(msg), '') <> '' then
    return msg;
  end if;
  if btrim(codigo) = '13' then
    return null;
  end if;
  select c.tp_providencia into providencia from dbo.codocorrencia c where c.codigo = btrim(ocorrencia_recusa_codigo.codigo);
  if not found then
    return 'Dado incongruente ! Código de ocorrência inválido...';
  elsif providencia = 'O' then
    return format('A Ocorrência nº %s não pode ser utilizada na Liqüidação de Romaneio!', btrim(codigo));
  end if;
  return null;
end $$;

-- The newest occurrence record of a document: by its group, or (when `doc_inf` is given) by the
-- document as typed. A number typed with leading zeros is the same document; a number stored
-- with one leading zero is found too.
create function dbo.stored_verifica_duplicidade_ocorrencia(num_doc varchar(20), cod_grupoempresa_doc integer,
                                                           tipo_doc varchar(1), doc_inf varchar(23),
                                                           out ret_grupo integer, out ret_numero integer,
                                                           out ret_item integer)
language plpgsql stable as $$
declare
  numero varchar := coalesce(btrim(num_doc), '');
begin
  if numero ~ '^[0-9]{1,18}$' then
    numero := numero::bigint::varchar;
  end if;
  -- Two statements, so that each finds its rows by its own index.
  if numero = '' then
    -- A note found by one of its NFs: the record keeps the NF number as typed.
    if coalesce(btrim(doc_inf), '') <> '' then
      select i.cod_grp_emp_origem, i.numero_seq, i.num_item into ret_grupo, ret_numero, ret_item
        from dbo.romaneioitem i
        join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
       where r.tp_rol = 'O' and i.tipo_doc = stored_verifica_duplicidade_ocorrencia.tipo_doc
         and i.doc_inf = btrim(stored_verifica_duplicidade_ocorrencia.doc_inf)
         and (coalesce(stored_verifica_duplicidade_ocorrencia.cod_grupoempresa_doc, 0) = 0
              or i.cod_grupoempresa_doc = stored_verifica_duplicidade_ocorrencia.cod_grupoempresa_doc)
       order by r.emissao desc nulls last, i.numero_seq desc
       limit 1;
    end if;
  elsif coalesce(btrim(doc_inf), '') <> '' then
    select i.cod_grp_emp_origem, i.numero_seq, i.num_item into ret_grupo, ret_numero, ret_item
      from dbo.romaneioitem i
      join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
     where r.tp_rol = 'O' and i.tipo_doc = stored_verifica_duplicidade_ocorrencia.tipo_doc
       and i.num_doc in (numero, '0' || numero)
       and (i.cod_grupoempresa_doc = stored_verifica_duplicidade_ocorrencia.cod_grupoempresa_doc
            or i.doc_inf = btrim(stored_verifica_duplicidade_ocorrencia.doc_inf))
     order by (i.num_doc = numero) desc, r.emissao desc nulls last, i.numero_seq desc
     limit 1;
  else
    select i.cod_grp_emp_origem, i.numero_seq, i.num_item into ret_grupo, ret_numero, ret_item
      from dbo.romaneioitem i
      join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
     where r.tp_rol = 'O' and i.tipo_doc = stored_verifica_duplicidade_ocorrencia.tipo_doc
       and i.num_doc in (numero, '0' || numero)
       and i.cod_grupoempresa_doc = stored_verifica_duplicidade_ocorrencia.cod_grupoempresa_doc
     order by (i.num_doc = numero) desc, r.emissao desc nulls last, i.numero_seq desc
     limit 1;
  end if;
end $$;

-- Writes the headers of occurrence records (grupos[i], numeros[i]): a new one (novos[i], its
-- number already taken) is inserted; an existing one is locked and must be an occurrence record.
-- Every save stamps the time and the user of the solution and leaves the record marked 'ERRO'
-- until the caller marks it 'OK' at the end of the save.
create function dbo.ocorrencia_grava_cabecalhos(grupos integer[], numeros integer[], novos boolean[],
                                                status varchar, agora timestamp, quem varchar)
returns void
language plpgsql as $$
declare
  alterados integer;
  faltando record;
begin
  insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, emissao, status, usuario, status_transacao, tp_rol,
                            resp_baixa, dt_chegada, paga, tp_oper)
  select c.grupo, c.numero, agora, status, quem, 'ERRO', 'O', quem, agora, 'S', 'C'
    from unnest(grupos, numeros, novos) as c(grupo, numero, novo)
   where c.novo;
  update dbo.romaneio r
     set status = ocorrencia_grava_cabecalhos.status, usuario = quem, dt_chegada = agora, resp_baixa = quem,
         tp_oper = 'C', status_transacao = 'ERRO', dh_alteracao = agora, usua_alteracao = quem
    from unnest(grupos, numeros, novos) as c(grupo, numero, novo)
   where not c.novo and r.cod_grp_emp_origem = c.grupo and r.numero_seq = c.numero and r.tp_rol = 'O';
  get diagnostics alterados = row_count;
  if alterados < (select count(*) from unnest(novos) as n(novo) where not n.novo) then
    select c.grupo, c.numero into faltando
      from unnest(grupos, numeros, novos) as c(grupo, numero, novo)
     where not c.novo
       and not exists (select 1 from dbo.romaneio r
                        where r.cod_grp_emp_origem = c.grupo and r.numero_seq = c.numero and r.tp_rol = 'O')
     limit 1;
    raise exception 'Registro de Ocorrência %-% não cadastrado.', faltando.grupo, faltando.numero using errcode = 'P0002';
  end if;
end $$;

-- Writes the header of one occurrence record: a new one ('I') takes the next number of its
-- company group.
create function dbo.ocorrencia_grava_cabecalho(acao varchar, inout grupo integer, inout numero integer,
                                               status varchar, agora timestamp, quem varchar)
language plpgsql as $$
begin
  if acao = 'I' then
    numero := dbo.proximo_numero_romaneio(grupo);
  end if;
  perform dbo.ocorrencia_grava_cabecalhos(array[grupo], array[numero], array[acao = 'I'], status, agora, quem);
end $$;

-- An item as it is kept: what an occurrence item always holds, whatever the caller left.
create function dbo.ocorrencia_item_gravavel(linha dbo.romaneioitem)
returns dbo.romaneioitem
language plpgsql immutable as $$
begin
  linha.remessa_cadastrada := coalesce(nullif(linha.remessa_cadastrada, ''), 'S');
  linha.remanejar := 'N';
  linha.romaneio_devolucao := coalesce(nullif(linha.romaneio_devolucao, ''), 'N');
  linha.tipo_servico := coalesce(nullif(linha.tipo_servico, ''), 'N');
  linha.frap := coalesce(nullif(linha.frap, ''), 'N');
  linha.avista := coalesce(nullif(linha.avista, ''), 'N');
  linha.baixa_wap := false;
  return linha;
end $$;

-- Writes the items of occurrence records, each replacing the item its key names (a new
-- record's first item is number 1).
create function dbo.ocorrencia_grava_itens(linhas dbo.romaneioitem[])
returns void
language plpgsql as $$
begin
  delete from dbo.romaneioitem i
   using unnest(linhas) as l
   where i.cod_grp_emp_origem = l.cod_grp_emp_origem and i.numero_seq = l.numero_seq and i.num_item = l.num_item;
  insert into dbo.romaneioitem
  select g.* from unnest(linhas) as l cross join lateral dbo.ocorrencia_item_gravavel(l) as g;
end $$;

-- Writes the item of an occurrence record (insert as item 1, or replace the item `linha` names)
-- and answers its number.
create function dbo.ocorrencia_grava_item(acao varchar, linha dbo.romaneioitem)
returns integer
language plpgsql as $$
begin
  if acao = 'I' then
    linha.num_item := 1;
  end if;
  perform dbo.ocorrencia_grava_itens(array[linha]);
  return linha.num_item;
end $$;

-- The item with the solution letter `sac` given at `agora` (realizada), or with none.
create function dbo.ocorrencia_aplica_solucao(linha dbo.romaneioitem, sac varchar, agora timestamp)
returns dbo.romaneioitem
language plpgsql immutable as $$
begin
  linha.sac := sac;
  linha.data_sac := case when sac is not null then agora end;
  linha.realizada := case when sac is not null then 'S' else 'N' end;
  return linha;
end $$;

-- The cargo-history rows of saved records (novos[i]: linhas[i] is a new record), each unless its
-- solution did not change (`sac_anterior` given and equal): 29 when resolved, 27 for a new
-- record, 28 for an altered one.
create function dbo.ocorrencia_historico_cargas(linhas dbo.romaneioitem[], novos boolean[], status varchar,
                                                sac_anterior varchar, agora timestamp, quem varchar)
returns void
language plpgsql as $$
begin
  perform dbo.stored_incluir_historico_cargas(
           btrim(l.num_doc)::integer, l.tipo_doc, l.cod_grupoempresa_doc, agora, l.numero_seq::varchar,
           l.reclamante, l.sigla_origem, l.sigla_destino, '', '', '', quem, null, 'N',
           case when status = 'E' then 29 when novos[l.ordinality] then 27 else 28 end,
           l.cod_grp_emp_origem, l.numero_seq, l.codigo_ocorr)
    from unnest(linhas) with ordinality as l
   where not (coalesce(sac_anterior, '') <> '' and coalesce(l.sac, '') = sac_anterior)
   order by l.ordinality;
end $$;

-- The cargo-history row of one saved record.
create function dbo.ocorrencia_historico_carga(linha dbo.romaneioitem, status varchar, acao varchar,
                                               sac_anterior varchar, agora timestamp, quem varchar)
returns void
language sql as $$
  select dbo.ocorrencia_historico_cargas(array[linha], array[acao = 'I'], status, sac_anterior, agora, quem)
$$;

-- The occurrence item of dispatch note `nd` reached by the AWB ("A") or pick-up ("C") record
-- `origem`: the note's own record `linha` (null for a new one) kept as key (grupo, numero), with
-- the source's code, the solution of the note's record (or the source's) when resolved, the
-- remark text `copiado`, done when the note has a receiver, and the note's parties and values as
-- they stand now (a pick-up's
-- recipient collects, so the sides swap; its freight counts only when paid at sight).
create function dbo.ocorrencia_item_da_nd(origem dbo.romaneioitem, nd dbo.nota_despacho, linha dbo.romaneioitem,
                                          grupo integer, numero integer, status varchar, agora timestamp,
                                          copiado text)
returns dbo.romaneioitem
language plpgsql stable as $$
begin
  linha := dbo.ocorrencia_aplica_solucao(linha, case when status = 'E' then coalesce(linha.sac, origem.sac) end, agora);
  linha.cod_grp_emp_origem := grupo;
  linha.numero_seq := numero;
  linha.num_item := coalesce(linha.num_item, 1);
  linha.cod_grupoempresa_doc := nd.cod_grupoempresa;
  linha.num_doc := nd.numero_nd::varchar;
  linha.tipo_doc := 'E';
  linha.codigo_ocorr := btrim(origem.codigo_ocorr);
  -- Done means delivered: the note has a receiver.
  linha.realizada := case when nullif(btrim(nd.ext_recebedor), '') is not null then 'S' else 'N' end;
  linha.dt_realizada := nd.ext_data_entrega_realizada;
  linha.nome_recebedor := nullif(btrim(nd.ext_recebedor), '');
  linha.rg_recebedor := null;
  linha.id_recebedor := null;
  if origem.tipo_doc = 'A' then
    linha.rem_dest := left(nd.rem_nome, 40); linha.endereco := nd.rem_endereco; linha.rem_dest_fone := nd.rem_fone;
    linha.bairro := nd.rem_bairro; linha.cidade := nd.rem_cidade; linha.cnpj_rem_dest := nd.rem_cod_cnpj_cpf;
    linha.cep := nd.rem_cep; linha.ufrem := nd.rem_estado; linha.sigla_origem := nd.rem_siglaaerea;
    linha.destinatario := left(nd.dest_nome, 40); linha.cnpj_dest := nd.dest_cod_cnpj_cpf; linha.dest_fone := nd.dest_fone;
    linha.dest_endereco := nd.dest_endereco; linha.dest_bairro := nd.dest_bairro; linha.dest_cidade := nd.dest_cidade;
    linha.dest_cep := nd.dest_cep; linha.ufdest := nd.dest_estado; linha.sigla_destino := nd.dest_siglaaerea;
    linha.vl_frete := nd.valor_tot_frete_nd;
  else
    linha.rem_dest := left(nd.dest_nome, 40); linha.endereco := nd.dest_endereco; linha.rem_dest_fone := nd.dest_fone;
    linha.bairro := nd.dest_bairro; linha.cidade := nd.dest_cidade; linha.cnpj_rem_dest := nd.dest_cod_cnpj_cpf;
    linha.cep := nd.dest_cep; linha.ufrem := nd.dest_estado; linha.sigla_origem := nd.dest_siglaaerea;
    linha.destinatario := left(nd.rem_nome, 40); linha.cnpj_dest := nd.rem_cod_cnpj_cpf; linha.dest_fone := nd.rem_fone;
    linha.dest_endereco := nd.rem_endereco; linha.dest_bairro := nd.rem_bairro; linha.dest_cidade := nd.rem_cidade;
    linha.dest_cep := nd.rem_cep; linha.ufdest := nd.rem_estado; linha.sigla_destino := nd.rem_siglaaerea;
    linha.vl_frete := case when nd.avista = 'N' then 0 else nd.valor_tot_frete_nd end;
  end if;
  linha.peso := nd.quant_tot_pesoreal;
  linha.cubagem := nd.quant_tot_pesocubado;
  linha.qtde := nd.quant_tot_volume;
  linha.dt_emissao := nd.data_emissao;
  linha.romaneio_devolucao := 'N';
  linha.frap := case when nd.cif_fob = 'F' then 'S' else 'N' end;
  linha.vl_declarado := 0;
  linha.avista := coalesce(nd.avista, 'N');
  linha.anotacoes := copiado;
  linha.remessa_cadastrada := 'S';
  linha.id_conteudo := (select t.id_conteudo from dbo.conteudo t where upper(t.ds_conteudo) = upper(btrim(nd.conteudo)));
  return linha;
end $$;

-- The occurrence record of each dispatch note of an AWB ("A") or a pick-up ("C") that was just
-- saved as `origem`: a new record or the note's newest one, built by dbo.ocorrencia_item_da_nd,
-- with its remarks, solution mark and history row. The notes are handled together, each
-- statement writing the rows of all of them. A refusal of the code by any note names the first
-- such note and undoes the whole save. Answers the number of notes handled.
create function dbo.stored_propaga_ocorrencia(origem dbo.romaneioitem, status varchar, texto_propagacao text,
                                              sac_anterior varchar, agora timestamp, quem varchar)
returns integer
language plpgsql as $$
declare
  copiado text := coalesce(nullif(btrim(texto_propagacao), ''), origem.anotacoes);
  extra text := case when coalesce(btrim(texto_propagacao), '') <> '' then origem.anotacoes end;
  codigo varchar := btrim(origem.codigo_ocorr);
  -- The notes (grupos_nd[i], nds[i]) and their records (grupos[i], numeros[i], item itens[i];
  -- novos[i] when the record is new), in step.
  grupos_nd integer[];
  nds integer[];
  grupos integer[];
  numeros integer[];
  itens integer[];
  novos boolean[];
  linhas dbo.romaneioitem[];
  recusa varchar;
begin
  if origem.tipo_doc = 'A' then
    select array_agg(n.cod_grupoempresa order by n.numero_nd, n.cod_grupoempresa),
           array_agg(n.numero_nd order by n.numero_nd, n.cod_grupoempresa)
      into grupos_nd, nds
      from dbo.awb_nds a
      join dbo.nota_despacho n on n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd
     where a.sig_awb = btrim(origem.num_doc) and a.sig_transportadora = left(origem.doc_inf, 3);
  elsif origem.tipo_doc = 'C' then
    select array_agg(n.cod_grupoempresa order by n.numero_nd), array_agg(n.numero_nd order by n.numero_nd)
      into grupos_nd, nds
      from dbo.nota_despacho n
     where n.cod_grupoempresa_coleta = origem.cod_grupoempresa_doc and n.cod_coleta = btrim(origem.num_doc)::integer;
  end if;
  if nds is null then
    return 0;
  end if;

  select format('ND %s-%s: %s', g.sigla, d.nd, m.msg) into recusa
    from unnest(grupos_nd, nds) with ordinality as d(grupo, nd, k)
   cross join lateral (select dbo.ocorrencia_recusa_codigo('E', d.grupo, null, d.nd::varchar, codigo) as msg) as m
    left join dbo.grupoempresa g on g.codigo = d.grupo
   where m.msg is not null
   order by d.k
   limit 1;
  if recusa is not null then
    raise exception '%', recusa using errcode = 'P0001';
  end if;

  -- Each note's newest record, or the number of a new one.
  select array_agg(coalesce(r.ret_grupo, origem.cod_grp_emp_origem) order by d.k),
         array_agg(coalesce(r.ret_numero, dbo.proximo_numero_romaneio(origem.cod_grp_emp_origem)) order by d.k),
         array_agg(r.ret_item order by d.k), array_agg(r.ret_numero is null order by d.k)
    into grupos, numeros, itens, novos
    from unnest(grupos_nd, nds) with ordinality as d(grupo, nd, k)
   cross join lateral dbo.stored_verifica_duplicidade_ocorrencia(d.nd::varchar, d.grupo, 'E', null) as r;
  perform dbo.ocorrencia_grava_cabecalhos(grupos, numeros, novos, status, agora, quem);
  select array_agg(dbo.ocorrencia_item_da_nd(origem, n, e, d.grupo, d.numero, stored_propaga_ocorrencia.status, agora, copiado) order by d.k)
    into linhas
    from unnest(grupos_nd, nds, grupos, numeros, itens, novos) with ordinality as d(grupo_nd, nd, grupo, numero, item, novo, k)
    join dbo.nota_despacho n on n.cod_grupoempresa = d.grupo_nd and n.numero_nd = d.nd
    left join dbo.romaneioitem e
      on not d.novo and e.cod_grp_emp_origem = d.grupo and e.numero_seq = d.numero and e.num_item = d.item;

  -- A pick-up's typed remark comes before the note's item, an AWB's after the copied text.
  if origem.tipo_doc = 'C' and extra is not null then
    perform dbo.ocorrencia_inclui_observacoes(grupos, numeros, extra, codigo, null, quem);
  end if;
  perform dbo.ocorrencia_grava_itens(linhas);
  perform dbo.ocorrencia_inclui_observacoes(array(select c.grupo from unnest(grupos, novos) as c(grupo, novo) where not c.novo),
                                            array(select c.numero from unnest(numeros, novos) as c(numero, novo) where not c.novo),
                                            copiado, codigo, null, quem);
  if origem.tipo_doc = 'A' and extra is not null then
    perform dbo.ocorrencia_inclui_observacoes(grupos, numeros, extra, codigo, null, quem);
  end if;
  if status = 'E' then
    perform dbo.ocorrencia_marca_sac(array_fill('E'::varchar, array[cardinality(nds)]), grupos_nd, nds::varchar[],
                                     array(select case when c.novo then 0 else c.numero end
                                             from unnest(numeros, novos) with ordinality as c(numero, novo, k) order by c.k),
                                     array(select l.sac from unnest(linhas) with ordinality as l order by l.ordinality),
                                     agora, quem);
  end if;
  perform dbo.ocorrencia_historico_cargas(linhas, novos, status, sac_anterior, agora, quem);
  update dbo.romaneio r set status_transacao = 'OK'
    from unnest(grupos, numeros) as c(grupo, numero)
   where r.cod_grp_emp_origem = c.grupo and r.numero_seq = c.numero;
  return cardinality(nds);
end $$;

-- The first datum code `codigo` requires that `dados` (values by datum id) leaves empty, as a
-- refusal, or null: data of the issue while the record is not resolved, data of the solution
-- when it is.
create function dbo.ocorrencia_recusa_dados_requeridos(codigo varchar, resolvendo boolean, dados jsonb)
returns varchar
language sql stable as $$
  select 'Informe os dados requeridos da ocorrência: ' || d.ds_dados_requeridos
    from dbo.codocorrencia_dados_requeridos c
    join dbo.ocorrencia_dados_requeridos d on d.id_dados_requeridos = c.id_dados_requeridos
   where c.cod_ocorrencia = btrim(codigo)
     and ((d.tp_aplica_emissao_ro and not d.tp_aplica_solucao_ro and not resolvendo) or (d.tp_aplica_solucao_ro and resolvendo))
     and coalesce(btrim(dados ->> c.id_dados_requeridos::text), '') = ''
   order by c.sequencia
   limit 1
$$;

-- Saves an occurrence record as the clerk left it: `acao` 'I' (new) or 'A'; the key (the group
-- of a new record is the session's); `status` "E" resolved, "X" pending, "U" urgent, "S"
-- suspended; `solucao` the solution text; `item` the item's columns by name (the summary of the
-- document in `anotacoes` for a new record, the document's when null); `observacao` the remark typed and `texto_ocorrencia`
-- the text of the code chosen; `codigo_anterior` and `sac_anterior` the code and solution letter
-- of the record when it was opened; `id_ocoren_clie` the customer's own code; `dados_requeridos`
-- the data the code requires, by datum id (kept with the record). Of the item only
-- the key of the document and what the clerk types (code, complainant, content, summary) are
-- read: the parties and values come from the document (new record) or the record. A refusal comes
-- back in ret_msg with nothing written; an AWB or pick-up record is propagated to its notes
-- (ret_nds of them) in the same transaction.
create function dbo.stored_grava_ocorrencia(
  acao varchar(1), cod_grp_emp_origem integer, numero_seq integer, status varchar(1), solucao varchar(20),
  item jsonb, observacao text, texto_ocorrencia varchar(90), codigo_anterior varchar(2), sac_anterior varchar(1),
  id_ocoren_clie integer, sig_doc varchar(3), dados_requeridos jsonb,
  out ret_grupo integer, out ret_numero integer, out ret_msg varchar(500), out ret_nds integer)
language plpgsql as $$
declare
  agora timestamp := localtimestamp(0);
  quem varchar := left(dbo.getusuariosessao(), 10);
  entrada dbo.romaneioitem := jsonb_populate_record(null::dbo.romaneioitem, item);
  linha dbo.romaneioitem;
  doc record;
  letra varchar := dbo.ocorrencia_letra_solucao(solucao);
  texto_prop text := '';
  obs text := btrim(coalesce(observacao, ''));
  sigla varchar := upper(btrim(sig_doc));
begin
  ret_msg := '';
  ret_nds := 0;
  if acao not in ('I', 'A') or status not in ('E', 'X', 'U', 'S') then
    raise exception 'Gravação de ocorrência inválida (ação %, status %).', acao, status;
  end if;
  entrada.tipo_doc := upper(btrim(entrada.tipo_doc));
  entrada.num_doc := btrim(entrada.num_doc);
  if entrada.tipo_doc not in ('E', 'C', 'A') or coalesce(entrada.num_doc, '') = '' then
    ret_msg := 'Informe o númerro da remessa.';
    return;
  end if;
  if acao = 'I' then
    -- A new record takes the document as it stands now.
    select * into doc from dbo.ocorrencia_carrega_documento(entrada.tipo_doc, entrada.cod_grupoempresa_doc,
                                                            left(entrada.doc_inf, 3), entrada.num_doc);
    if coalesce(doc.ret_msg, '') <> '' then
      ret_msg := doc.ret_msg;
      return;
    end if;
    linha := jsonb_populate_record(null::dbo.romaneioitem, doc.item);
    linha.doc_inf := coalesce(nullif(btrim(entrada.doc_inf), ''), linha.doc_inf);
    linha.anotacoes := coalesce(entrada.anotacoes, doc.resumo);
  else
    select * into linha from dbo.romaneioitem i
     where i.cod_grp_emp_origem = stored_grava_ocorrencia.cod_grp_emp_origem
       and i.numero_seq = stored_grava_ocorrencia.numero_seq
     order by i.num_item limit 1;
    if not found then
      ret_msg := format('Registro de Ocorrência %s-%s não cadastrado.', cod_grp_emp_origem, numero_seq);
      return;
    end if;
    if linha.endereco is null and linha.tipo_doc in ('E', 'C') then
      -- A record kept without its parties takes them from the document again.
      select * into doc from dbo.ocorrencia_carrega_documento(linha.tipo_doc, linha.cod_grupoempresa_doc, null, linha.num_doc);
      if coalesce(doc.ret_msg, '') = '' then
        linha := jsonb_populate_record(linha, doc.item - 'anotacoes' - 'num_doc' - 'tipo_doc' - 'cod_grupoempresa_doc' - 'doc_inf');
      end if;
    end if;
  end if;
  -- What the clerk types; the rest is the document's.
  linha.codigo_ocorr := btrim(entrada.codigo_ocorr);
  linha.reclamante := entrada.reclamante;
  linha.reclamante_fone := entrada.reclamante_fone;
  linha.id_conteudo := entrada.id_conteudo;
  linha.id_ocoren_clie := nullif(stored_grava_ocorrencia.id_ocoren_clie, 0);
  ret_msg := coalesce(dbo.ocorrencia_recusa_codigo(linha.tipo_doc, linha.cod_grupoempresa_doc, linha.doc_inf,
                                                   linha.num_doc, linha.codigo_ocorr), '');
  if ret_msg <> '' then
    return;
  end if;
  if status = 'E' and letra is null then
    ret_msg := 'Informe a Solução da ocorrência';
    return;
  end if;
  ret_msg := coalesce(dbo.ocorrencia_recusa_dados_requeridos(linha.codigo_ocorr, letra is not null, dados_requeridos), '');
  if ret_msg <> '' then
    return;
  end if;

  ret_grupo := case when acao = 'I'
                    then coalesce((select i.cod_grupoempresa from dbo.identidade_sessao() i), cod_grp_emp_origem)
                    else cod_grp_emp_origem end;
  ret_numero := numero_seq;
  select * into ret_grupo, ret_numero from dbo.ocorrencia_grava_cabecalho(acao, ret_grupo, ret_numero, status, agora, quem);
  if acao = 'I' then
    linha.num_item := 1;
  end if;
  linha.cod_grp_emp_origem := ret_grupo;
  linha.numero_seq := ret_numero;
  linha.codigo_ocorr := btrim(linha.codigo_ocorr);
  linha := dbo.ocorrencia_aplica_solucao(linha, case when status = 'E' then letra end, agora);

  if acao = 'I' then
    perform dbo.stored_incluir_historico_ocorrencia(ret_grupo, ret_numero, linha.anotacoes, linha.codigo_ocorr, id_ocoren_clie, quem);
    texto_prop := coalesce(linha.anotacoes, '');
    if obs <> '' then
      perform dbo.stored_incluir_historico_ocorrencia(ret_grupo, ret_numero, texto_ocorrencia || ' - ' || obs,
                                                      linha.codigo_ocorr, id_ocoren_clie, quem);
      linha.anotacoes := obs;
    end if;
  elsif obs <> '' then
    linha.anotacoes := texto_ocorrencia || ' - ' || obs;
    perform dbo.stored_incluir_historico_ocorrencia(ret_grupo, ret_numero, linha.anotacoes, linha.codigo_ocorr, id_ocoren_clie, quem);
  end if;
  linha.num_item := dbo.ocorrencia_grava_item(acao, linha);
  insert into dbo.romaneio_dados_requeridos as r (cod_grupoempresa, numero_seq, id_dados_requeridos, cod_ocorrencia,
                                                  cm_dados_requeridos, tp_resolvida, usuario)
  select ret_grupo, ret_numero, (d.key)::integer, linha.codigo_ocorr, left(btrim(d.value), 255), status = 'E', quem
    from jsonb_each_text(coalesce(dados_requeridos, '{}')) d
   where d.key ~ '^[0-9]{1,9}$'
  on conflict on constraint romaneio_dados_requeridos_pkey do update
    set cm_dados_requeridos = excluded.cm_dados_requeridos, cod_ocorrencia = excluded.cod_ocorrencia,
        tp_resolvida = excluded.tp_resolvida, usuario = excluded.usuario, dh_inclusao = localtimestamp(0);

  if coalesce(sigla, '') <> '' then
    if letra is distinct from 'I' then
      update dbo.indenizadas i set status = 'C', usua_alteracao = quem, dt_alteracao = agora
       where i.num_doc = linha.num_doc and i.sig_doc = sigla and i.tp_doc = linha.tipo_doc and i.status <> 'C';
    end if;
  end if;
  if acao <> 'I' and obs = '' and coalesce(linha.codigo_ocorr, '') <> coalesce(btrim(codigo_anterior), '') then
    perform dbo.stored_incluir_historico_ocorrencia(ret_grupo, ret_numero, texto_ocorrencia, linha.codigo_ocorr, id_ocoren_clie, quem);
    texto_prop := texto_ocorrencia;
  end if;
  if linha.tipo_doc = 'C' and coalesce((select c.tp_coleta_improdutiva from dbo.codocorrencia c
                                         where c.codigo = linha.codigo_ocorr), false) then
    perform dbo.registra_coleta_improdutiva(linha.cod_grupoempresa_doc, btrim(linha.num_doc)::integer, quem);
  end if;
  if status = 'E' then
    perform dbo.stored_iae_sac(linha.cod_grupoempresa_doc, ret_numero, linha.num_doc, linha.tipo_doc,
      case when linha.tipo_doc = 'C' and coalesce((select c.tp_coleta_improdutiva from dbo.codocorrencia c
                                                     where c.codigo = linha.codigo_ocorr), false)
           then 'E' else linha.sac end,
      agora, quem);
  end if;
  if acao <> 'I' and linha.tipo_doc <> 'A' then
    perform dbo.ocorrencia_historico_carga(linha, status, acao, sac_anterior, agora, quem);
  end if;
  if linha.tipo_doc in ('A', 'C') then
    ret_nds := dbo.stored_propaga_ocorrencia(linha, status, texto_prop, sac_anterior, agora, quem);
  end if;
  update dbo.romaneio r set status_transacao = 'OK' where r.cod_grp_emp_origem = ret_grupo and r.numero_seq = ret_numero;
end $$;

-- Occurrence records as the existing-record check and the record lookup find them.
create view dbo.view_pesquisa_sac as
select r.numero_seq, r.cod_grp_emp_origem, r.tp_rol, r.status, r.emissao, r.usuario,
       i.num_item, i.num_doc, i.tipo_doc, i.cod_grupoempresa_doc, i.doc_inf, i.codigo_ocorr, i.sac,
       i.rem_dest, i.destinatario, i.sigla_origem, i.sigla_destino
  from dbo.romaneio r
  join dbo.romaneioitem i on i.cod_grp_emp_origem = r.cod_grp_emp_origem and i.numero_seq = r.numero_seq
 where r.tp_rol = 'O';

-- The notes of an AWB as the occurrence screen lists them.
create view dbo.view_awb_nd_ocorrencia as
select a.sig_awb, a.sig_transportadora, g.sigla as sigla_grupoempresa, n.cod_grupoempresa, n.numero_nd,
       n.data_emissao, n.rem_nome, n.quant_tot_volume, n.quant_tot_pesotaxado, n.dest_siglaaerea, n.conteudo
  from dbo.awb_nds a
  join dbo.nota_despacho n on n.cod_grupoempresa = a.cod_grupoempresa and n.numero_nd = a.numero_nd
  join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa;

-- Indemnities: the record procedure of the register.
select dbo.cria_stored_iae('dbo.indenizadas', 'ret_id_indenizacao', 'Indenização');

-- The indemnified operations of a period (by the note's issue, or by the indemnity's payment when
-- `filtro`), of a sender, origin, origin state, recipient, destination and destination state;
-- every filter left empty takes all.
create function dbo.stored_relatorio_indenizadas(filtro boolean, dt_ini date, dt_fim date, cnpj_rem varchar(14),
                                                 uf_rem varchar(2), sigla_origem varchar(3), cnpj_dest varchar(14),
                                                 sigla_destino varchar(3), uf_dest varchar(2))
returns table (id_indenizacao integer, tp_doc varchar, sig_doc varchar, num_doc varchar, vl_indenizacao numeric(19,4),
               status varchar, observacao varchar, dt_pagamento timestamp, data_emissao timestamp, rem_nome varchar,
               rem_cod_cnpj_cpf varchar, rem_siglaaerea varchar, rem_estado varchar, dest_nome varchar,
               dest_cod_cnpj_cpf varchar, dest_siglaaerea varchar, dest_estado varchar)
language sql stable as $$
  select i.id_indenizacao, i.tp_doc, i.sig_doc, i.num_doc, i.vl_indenizacao, i.status, i.observacao, i.dt_pagamento,
         n.data_emissao, n.rem_nome, n.rem_cod_cnpj_cpf, n.rem_siglaaerea, n.rem_estado, n.dest_nome, n.dest_cod_cnpj_cpf,
         n.dest_siglaaerea, n.dest_estado
    from dbo.indenizadas i
    left join dbo.grupoempresa g on g.sigla = i.sig_doc
    left join dbo.nota_despacho n on i.tp_doc = 'E' and n.cod_grupoempresa = g.codigo
                                 and i.num_doc ~ '^[0-9]{1,9}$' and n.numero_nd = i.num_doc::integer
   where i.status <> 'C'
     and (dt_ini is null or (case when filtro then i.dt_pagamento else n.data_emissao end) >= dt_ini)
     and (dt_fim is null or (case when filtro then i.dt_pagamento else n.data_emissao end) < dt_fim + 1)
     and (coalesce(cnpj_rem, '') = '' or n.rem_cod_cnpj_cpf = cnpj_rem)
     and (coalesce(uf_rem, '') = '' or n.rem_estado = upper(uf_rem))
     and (coalesce(sigla_origem, '') = '' or n.rem_siglaaerea = upper(sigla_origem))
     and (coalesce(cnpj_dest, '') = '' or n.dest_cod_cnpj_cpf = cnpj_dest)
     and (coalesce(sigla_destino, '') = '' or n.dest_siglaaerea = upper(sigla_destino))
     and (coalesce(uf_dest, '') = '' or n.dest_estado = upper(uf_dest))
   order by n.data_emissao, i.id_indenizacao
$$;

-- Closes the newest occurrence record of a document (kind, company group or carrier sigla,
-- number) with a solution and a comment: the record is saved resolved as the screen saves it,
-- its notes' records too. A document without a record, or an unknown solution, is refused.
create function dbo.stored_finaliza_ro(session varchar(20), tpdoc varchar(1), sigdoc varchar(3), numdoc varchar(20),
                                       solucao varchar(100), comentarios varchar(255))
returns void
language plpgsql as $$
declare
  grupo_doc integer := (select g.codigo from dbo.grupoempresa g where g.sigla = upper(btrim(sigdoc)));
  achado record;
  linha dbo.romaneioitem;
  salvo record;
begin
  if dbo.ocorrencia_letra_solucao(solucao) is null then
    raise exception 'Selecione uma das soluções da lista.';
  end if;
  select * into achado from dbo.stored_verifica_duplicidade_ocorrencia(numdoc, case when tpdoc = 'A' then 0 else grupo_doc end,
                                                                       tpdoc, case when tpdoc = 'A' then upper(btrim(sigdoc)) || btrim(numdoc) end);
  if achado.ret_numero is null then
    raise exception 'Registro de Ocorrência não localizado para o documento %-%.', sigdoc, numdoc;
  end if;
  select * into linha from dbo.romaneioitem i
   where i.cod_grp_emp_origem = achado.ret_grupo and i.numero_seq = achado.ret_numero and i.num_item = achado.ret_item;
  select * into salvo from dbo.stored_grava_ocorrencia(
    'A', achado.ret_grupo, achado.ret_numero, 'E', upper(btrim(solucao)),
    jsonb_build_object('codigo_ocorr', linha.codigo_ocorr, 'reclamante', linha.reclamante,
                       'reclamante_fone', linha.reclamante_fone, 'id_conteudo', linha.id_conteudo, 'tipo_doc', linha.tipo_doc,
                       'num_doc', linha.num_doc),
    comentarios, (select c.texto from dbo.codocorrencia c where c.codigo = linha.codigo_ocorr), linha.codigo_ocorr,
    linha.sac, linha.id_ocoren_clie, upper(btrim(sigdoc)),
    (select jsonb_object_agg(r.id_dados_requeridos::text, r.cm_dados_requeridos) from dbo.romaneio_dados_requeridos r
      where r.cod_grupoempresa = achado.ret_grupo and r.numero_seq = achado.ret_numero));
  if coalesce(salvo.ret_msg, '') <> '' then
    raise exception '%', salvo.ret_msg;
  end if;
end $$;

-- Marks a remark of a record as checked (or not) by the session's user; a code that does not allow
-- validation, or validators restricted to other users, refuse it.
create function dbo.stored_valida_ro(grp integer, rol integer, seq integer, tp_validada boolean, out ret_msg varchar(255))
language plpgsql as $$
declare
  cod varchar := (select i.codigo_ocorr from dbo.romaneioitem i
                      where i.cod_grp_emp_origem = grp and i.numero_seq = rol order by i.num_item limit 1);
  quem varchar := upper(left(dbo.getusuariosessao(), 10));
begin
  ret_msg := '';
  if coalesce((select c.tp_nao_permite_validacao from dbo.codocorrencia c where c.codigo = cod), false) then
    ret_msg := format('A ocorrência nº %s não permite validação.', cod);
    return;
  end if;
  if exists (select 1 from dbo.codocorrencia_valida_usuario v where v.codocorrencia = cod)
     and not exists (select 1 from dbo.codocorrencia_valida_usuario v where v.codocorrencia = cod and upper(v.usuario) = quem) then
    ret_msg := format('O usuário %s não pode validar registros da ocorrência nº %s.', quem, cod);
    return;
  end if;
  update dbo.historico_ocorrencia h
     set tp_validada = coalesce(stored_valida_ro.tp_validada, false),
         dt_validacao = case when stored_valida_ro.tp_validada then localtimestamp(0) end,
         usua_validacao = case when stored_valida_ro.tp_validada then quem end
   where h.cod_grupoempresa = grp and h.numero_seq = rol and h.seq = stored_valida_ro.seq;
  if not found then
    ret_msg := 'Observação não localizada.';
  end if;
end $$;

-- Whether an AWB (number, carrier) or one of its notes has an occurrence record not yet resolved:
-- the check the AWB takes before it is liquidated or delivered.
create function dbo.awb_possui_ocorrencia_pendente(awb varchar(20), sig_transportadora varchar(3))
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.romaneioitem i
                   join dbo.romaneio r on r.cod_grp_emp_origem = i.cod_grp_emp_origem and r.numero_seq = i.numero_seq
                  where r.tp_rol = 'O' and r.status <> 'E' and i.tipo_doc = 'A'
                    and i.doc_inf = upper(btrim(awb_possui_ocorrencia_pendente.sig_transportadora)) || btrim(awb_possui_ocorrencia_pendente.awb))
      or exists (select 1 from dbo.awb_nds a
                   join dbo.view_data_entrega_nd_ocorrencia o
                     on o.cod_grupoempresa_doc = a.cod_grupoempresa and o.num_doc = a.numero_nd::varchar
                  where a.sig_awb = btrim(awb_possui_ocorrencia_pendente.awb)
                    and a.sig_transportadora = upper(btrim(awb_possui_ocorrencia_pendente.sig_transportadora))
                    and o.status <> 'E')
$$;
