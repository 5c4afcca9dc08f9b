-- The load manifest's record procedures, its checks, the document links its items keep, the
-- liquidation's error log, the late-delivery rules and the manifest search.

-- The server's time as the manifest's issue takes it.
create function dbo.gethoradeschorarioverao()
returns timestamp
language sql stable as $$
  select localtimestamp(0)
$$;

-- The next manifest number of a company group (the counter row is locked until the caller's
-- transaction ends, so concurrent manifests get distinct numbers).
create function dbo.proximo_numero_romaneio(grupo integer)
returns integer
language plpgsql as $$
declare
  numero integer;
begin
  insert into dbo.romaneio_numero as n (cod_grupoempresa, ultimo_numero) values (grupo, 1)
  on conflict (cod_grupoempresa) do update set ultimo_numero = n.ultimo_numero + 1
  returning n.ultimo_numero into numero;
  return numero;
end;
$$;

-- The open manifest ('SIM') of a vehicle (tipo 'P') or a driver (tipo 'M'), the newest one.
create function dbo.stored_fk_rol_aberto(tipo varchar(1), placa varchar(7), cpf varchar(11),
                                         inout retorna varchar(3), inout retorna_grp integer,
                                         inout retorna_num integer)
language plpgsql stable as $$
begin
  select r.cod_grp_emp_origem, r.numero_seq into retorna_grp, retorna_num
    from dbo.romaneio r
   where r.status = 'L' and r.tp_rol in ('R', 'V')
     and ((stored_fk_rol_aberto.tipo = 'P' and r.placa = rpad(upper(btrim(stored_fk_rol_aberto.placa)), 7))
       or (stored_fk_rol_aberto.tipo = 'M' and r.cpf_motorista = btrim(stored_fk_rol_aberto.cpf)))
   order by r.emissao desc nulls last, r.numero_seq desc
   limit 1;
  retorna := case when found then 'SIM' else 'NÃO' end;
  if not found then
    retorna_grp := null;
    retorna_num := null;
  end if;
end;
$$;

-- Whether documents of a branch may go on manifests, with the text to show.
create function dbo.stored_consiste_grupoempresa_rol(cod_grupoempresa integer,
                                                     inout ret_permite_inclusao_em_rol boolean,
                                                     inout ret_msg_inclusao_em_rol varchar(255))
language plpgsql stable as $$
begin
  select g.permite_inclusao, g.msg_inclusao into ret_permite_inclusao_em_rol, ret_msg_inclusao_em_rol
    from dbo.grupoempresa_rol g where g.cod_grupoempresa = stored_consiste_grupoempresa_rol.cod_grupoempresa;
  if not found then
    ret_permite_inclusao_em_rol := true;
    ret_msg_inclusao_em_rol := null;
  end if;
end;
$$;

-- Whether a document may be put on a manifest: the manifest must be in transit; answers the
-- document's company group from its sigla and a refusal text (empty when allowed).
create function dbo.stored_romaneioitem_consiste(cod_grp_emp_origem integer, numero_seq integer,
                                                 sig_grupoempresa_doc varchar(3), num_doc varchar(20),
                                                 tipo_doc varchar(1), usuario varchar(10),
                                                 inout cod_grupoempresa_doc integer, inout retmsg varchar(500))
language plpgsql stable as $$
declare
  situacao varchar(1);
begin
  retmsg := '';
  if tipo_doc in ('E', 'C', 'F', 'O') then
    select g.codigo into cod_grupoempresa_doc from dbo.grupoempresa g
     where g.sigla = upper(btrim(stored_romaneioitem_consiste.sig_grupoempresa_doc));
  end if;
  if stored_romaneioitem_consiste.numero_seq is not null then
    select r.status into situacao from dbo.romaneio r
     where r.cod_grp_emp_origem = stored_romaneioitem_consiste.cod_grp_emp_origem
       and r.numero_seq = stored_romaneioitem_consiste.numero_seq;
    if found and situacao <> 'L' then
      retmsg := format('O Romaneio %s-%s não está em trânsito: não recebe remessas.',
                       stored_romaneioitem_consiste.cod_grp_emp_origem, stored_romaneioitem_consiste.numero_seq);
    end if;
  end if;
end;
$$;

-- Inserts ('I') or changes (any other letter) a manifest header. A new manifest takes the next
-- number of its company group. Refusals come back in ret_msg and write nothing: a driver or
-- vehicle that is not registered, a manifest that does not exist, or one already liquidated or
-- reversed. Setting status 'E' stamps the liquidation (user and time).
create function dbo.stored_iae_romaneio(
  tipo varchar(1), cod_grp_emp_origem integer, numero_seq integer, placa varchar(7), cpf_motorista varchar(11),
  emissao timestamp, status varchar(1), odom_inicial integer, odom_final integer, conf_carga integer,
  ajud_carga1 integer, ajud_carga2 integer, ajud_carga3 integer, ajud_carga4 integer, conf_desc integer,
  ajud_desc1 integer, ajud_desc2 integer, ajud_desc3 integer, escolta varchar(1), dt_prev_chegada timestamp,
  dt_chegada timestamp, custo numeric(19,4), usuario varchar(10), tp_rol varchar(1), resp_baixa varchar(10),
  frete_terceiro numeric(19,4), km_tx_viagem integer, paga varchar(1), nr_recibo integer,
  observacoes varchar(1000), tp_oper varchar(1), id_operacao integer, pre_rol boolean, id_rota integer,
  inout retornacodigogrupo integer, inout retornanumero integer, inout tp_consistenaoconferidos varchar(1),
  inout ret_msg varchar(255), inout ret_info varchar(255))
language plpgsql as $$
declare
  quem varchar := dbo.getusuariosessao();
  atual dbo.romaneio;
  grupo integer := coalesce(stored_iae_romaneio.cod_grp_emp_origem, retornacodigogrupo);
  chapa varchar(7) := upper(btrim(stored_iae_romaneio.placa));
begin
  ret_msg := '';
  ret_info := '';
  if coalesce(stored_iae_romaneio.tp_rol, 'R') <> 'O' then
    if not exists (select 1 from dbo.motorista m where m.cpf = btrim(stored_iae_romaneio.cpf_motorista)) then
      ret_msg := 'Motorista não cadastrado.';
      return;
    end if;
    if not exists (select 1 from dbo.veiculo v where v.placa = chapa) then
      ret_msg := 'Veículo não cadastrado.';
      return;
    end if;
  end if;
  if tipo = 'I' then
    retornacodigogrupo := grupo;
    retornanumero := dbo.proximo_numero_romaneio(grupo);
    insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial,
      odom_final, conf_carga, ajud_carga1, ajud_carga2, ajud_carga3, ajud_carga4, conf_desc, ajud_desc1, ajud_desc2,
      ajud_desc3, escolta, dt_prev_chegada, dt_chegada, custo, usuario, status_transacao, tp_rol, resp_baixa,
      frete_terceiro, km_tx_viagem, paga, nr_recibo, observacoes, tp_oper, id_operacao, pre_rol, id_rota)
    values (grupo, retornanumero, chapa, btrim(cpf_motorista), coalesce(emissao, localtimestamp(0)), 'L', odom_inicial,
      odom_final, conf_carga, ajud_carga1, ajud_carga2, ajud_carga3, ajud_carga4, conf_desc, ajud_desc1, ajud_desc2,
      ajud_desc3, coalesce(nullif(escolta, ''), 'N'), dt_prev_chegada, dt_chegada, custo, left(quem, 10), 'ERRO',
      coalesce(nullif(tp_rol, ''), 'R'), null, frete_terceiro, km_tx_viagem, paga, nr_recibo, observacoes,
      coalesce(nullif(tp_oper, ''), 'C'), id_operacao, coalesce(pre_rol, false), id_rota);
    return;
  end if;

  select * into atual from dbo.romaneio r
   where r.cod_grp_emp_origem = grupo and r.numero_seq = coalesce(stored_iae_romaneio.numero_seq, retornanumero)
   for update;
  if not found then
    ret_msg := format('Romaneio %s-%s não cadastrado.', grupo, coalesce(stored_iae_romaneio.numero_seq, retornanumero));
    return;
  end if;
  if atual.status = 'C' then
    ret_msg := format('O Romaneio %s-%s foi estornado e não pode ser alterado.', atual.cod_grp_emp_origem, atual.numero_seq);
    return;
  end if;
  if atual.status = 'E' then
    ret_msg := format('O Romaneio %s-%s já foi liquidado e não pode ser alterado.', atual.cod_grp_emp_origem, atual.numero_seq);
    return;
  end if;
  update dbo.romaneio r set
    placa = chapa, cpf_motorista = btrim(stored_iae_romaneio.cpf_motorista),
    status = coalesce(nullif(stored_iae_romaneio.status, ''), r.status),
    odom_inicial = stored_iae_romaneio.odom_inicial, odom_final = stored_iae_romaneio.odom_final,
    conf_carga = stored_iae_romaneio.conf_carga, ajud_carga1 = stored_iae_romaneio.ajud_carga1,
    ajud_carga2 = stored_iae_romaneio.ajud_carga2, ajud_carga3 = stored_iae_romaneio.ajud_carga3,
    ajud_carga4 = stored_iae_romaneio.ajud_carga4, conf_desc = stored_iae_romaneio.conf_desc,
    ajud_desc1 = stored_iae_romaneio.ajud_desc1, ajud_desc2 = stored_iae_romaneio.ajud_desc2,
    ajud_desc3 = stored_iae_romaneio.ajud_desc3,
    escolta = coalesce(nullif(stored_iae_romaneio.escolta, ''), r.escolta),
    dt_prev_chegada = stored_iae_romaneio.dt_prev_chegada, dt_chegada = stored_iae_romaneio.dt_chegada,
    custo = stored_iae_romaneio.custo, tp_rol = coalesce(nullif(stored_iae_romaneio.tp_rol, ''), r.tp_rol),
    frete_terceiro = stored_iae_romaneio.frete_terceiro, km_tx_viagem = stored_iae_romaneio.km_tx_viagem,
    observacoes = stored_iae_romaneio.observacoes, tp_oper = coalesce(nullif(stored_iae_romaneio.tp_oper, ''), r.tp_oper),
    id_operacao = stored_iae_romaneio.id_operacao, pre_rol = coalesce(stored_iae_romaneio.pre_rol, r.pre_rol),
    id_rota = stored_iae_romaneio.id_rota,
    resp_baixa = case when stored_iae_romaneio.status = 'E' then left(quem, 10) else r.resp_baixa end,
    dh_baixa = case when stored_iae_romaneio.status = 'E' then localtimestamp(0) else r.dh_baixa end,
    dh_alteracao = localtimestamp(0), usua_alteracao = left(quem, 10)
  where r.cod_grp_emp_origem = atual.cod_grp_emp_origem and r.numero_seq = atual.numero_seq;
  retornacodigogrupo := atual.cod_grp_emp_origem;
  retornanumero := atual.numero_seq;
end;
$$;

-- Whether a manifest item still holds its document: the manifest is in transit ('L') and the item
-- was neither moved off nor given an occurrence.
create function dbo.romaneio_item_em_transito(grupo integer, numero integer, item integer)
returns boolean
language sql stable as $$
  select exists (select 1 from dbo.romaneio r join dbo.romaneioitem x
                     on x.cod_grp_emp_origem = r.cod_grp_emp_origem and x.numero_seq = r.numero_seq
                  where r.cod_grp_emp_origem = $1 and r.numero_seq = $2 and x.num_item = $3
                    and r.status = 'L' and x.remanejar = 'N' and coalesce(x.codigo_ocorr, '') = '')
$$;

-- The AWB of a manifest item: the carrier's waybill of that number and kind. A road AWB's item
-- keeps its number without the leading zeros.
create function dbo.romaneio_awb_do_item(tipo_doc varchar, sigla_doc varchar, num_doc varchar)
returns table (sig_transportadora varchar, awb varchar)
language sql stable as $$
  select a.sig_transportadora, a.awb from dbo.awb a
   where a.sig_transportadora = upper(btrim($2)) and a.tp_awb = $1
     and (a.awb = btrim($3) or ($1 = 'R' and ltrim(a.awb, '0') = ltrim(btrim($3), '0')))
   order by a.awb = btrim($3) desc
   limit 1
$$;

-- Why a document may not go on a manifest item: it stands on another manifest's item still in
-- transit (dispatch notes, pick-up orders and AWBs by the link they keep; invoices, orders and
-- DTRs by the items that carry them). Answers the refusal text, or an empty one. The document's
-- row is locked until the save ends, so that no other save takes it in between.
create function dbo.romaneio_recusa_documento(tipo_doc varchar, grupo_doc integer, sigla_doc varchar,
                                              prefixo varchar, num_doc varchar, grupo integer, numero integer)
returns varchar
language plpgsql as $$
declare
  nd integer := case when num_doc ~ '^\d{1,9}$' then num_doc::integer end;
  chave record;
  outro record;
  outro_rol varchar;
begin
  if tipo_doc is null or tipo_doc not in ('E', 'C', 'A', 'R', 'F', 'P', 'D') then
    return format('Tipo de documento "%s" não aceito no item do romaneio: use E, C, A, R, F, P ou D.', tipo_doc);
  end if;
  if tipo_doc in ('E', 'C') and nd is null then
    return format('O número do documento "%s" do item do romaneio deve ser numérico.', btrim(num_doc));
  end if;
  select null::integer as g, null::integer as s, null::integer as i into outro;
  if tipo_doc = 'E' then
    select n.ext_sig_empresa_romaneio_distr as g, n.ext_cod_romaneio_distr as s, n.ext_cod_romaneio_distr_item as i
      into outro
      from dbo.nota_despacho n where n.cod_grupoempresa = grupo_doc and n.numero_nd = nd for update;
  elsif tipo_doc = 'C' then
    select c.cod_grp_emp_rol as g, c.numero_seq_rol as s, c.numero_seq_rol_item as i into outro
      from dbo.coleta c where c.cod_grupoempresa = grupo_doc and c.numero_coleta = nd for update;
  elsif tipo_doc in ('A', 'R') then
    select * into chave from dbo.romaneio_awb_do_item(tipo_doc, sigla_doc, num_doc);
    if found then
      select a.cod_grp_emp_rol as g, a.numero_seq_rol as s, a.numero_item_rol as i into outro
        from dbo.awb a where a.sig_transportadora = chave.sig_transportadora and a.awb = chave.awb for update;
    end if;
  elsif tipo_doc in ('F', 'P', 'D') then
    outro_rol := dbo.romaneio_documento_em_transito(tipo_doc, grupo_doc, sigla_doc, prefixo, num_doc, grupo, numero);
    if outro_rol is not null then
      return format('%s %s alocado no ROL %s não liquidado.',
                    case tipo_doc when 'F' then 'Fatura' when 'D' then 'DTR' else 'Pedido' end, btrim(num_doc), outro_rol);
    end if;
    return '';
  end if;
  if outro.s is null or (outro.g, outro.s) = (grupo, numero)
     or not dbo.romaneio_item_em_transito(outro.g, outro.s, outro.i) then
    return '';
  end if;
  return format(case tipo_doc when 'E' then 'Remessa %s alocada no ROL %s-%s não liquidado.'
                              when 'C' then 'Coleta %s alocada no ROL %s-%s não liquidado.'
                              else 'AWB %s alocado no ROL %s-%s não liquidado.' end,
                num_doc, outro.g, outro.s);
end;
$$;

-- Puts a pick-up order or an AWB on a manifest item, or takes it off (item null, only when it
-- stands on this manifest): a pick-up order keeps the manifest it stands on and goes to status
-- 'R' (in transit) or back to 'L'; an AWB (kept by carrier sigla and number) keeps the manifest
-- alone, its own status being the AWB record's. Dispatch notes are linked by the item save
-- itself, for all its items at once.
create function dbo.romaneio_liga_documento(tipo_doc varchar, grupo_doc integer, sigla_doc varchar,
                                            num_doc varchar, grupo integer, numero integer, item integer)
returns void
language plpgsql as $$
declare
  nd integer := case when num_doc ~ '^\d{1,9}$' then num_doc::integer end;
  chave record;
begin
  if tipo_doc = 'C' and nd is not null then
    if item is null then
      update dbo.coleta c set cod_grp_emp_rol = null, numero_seq_rol = null, numero_seq_rol_item = null,
             status = case when c.status = 'R' then 'L' else c.status end
       where c.cod_grupoempresa = grupo_doc and c.numero_coleta = nd
         and c.cod_grp_emp_rol = grupo and c.numero_seq_rol = numero;
    else
      update dbo.coleta c set cod_grp_emp_rol = grupo, numero_seq_rol = numero, numero_seq_rol_item = item,
             status = case when c.status in ('L', 'V') then 'R' else c.status end
       where c.cod_grupoempresa = grupo_doc and c.numero_coleta = nd;
    end if;
  elsif tipo_doc in ('A', 'R') then
    select * into chave from dbo.romaneio_awb_do_item(tipo_doc, sigla_doc, num_doc);
    if not found then
      return;
    end if;
    if item is null then
      update dbo.awb a set cod_grp_emp_rol = null, numero_seq_rol = null, numero_item_rol = null
       where a.sig_transportadora = chave.sig_transportadora and a.awb = chave.awb
         and a.cod_grp_emp_rol = grupo and a.numero_seq_rol = numero;
    else
      update dbo.awb a set cod_grp_emp_rol = grupo, numero_seq_rol = numero, numero_item_rol = item
       where a.sig_transportadora = chave.sig_transportadora and a.awb = chave.awb;
    end if;
  end if;
end;
$$;


-- Dispatch-note changes held back while the items of one save are written in a batch: links
-- ('V', to the manifest item), unlinks ('D') and liquidation outcomes ('B') are noted here and
-- applied at the batch's end in one statement each (dbo.romaneio_aplica_nd_pendentes), so that
-- a note's row, whose table carries many indexes, is written once per save and only where a value
-- changes, not once per item.
create function dbo.prepara_nd_pendentes_romaneio()
returns void
language plpgsql as $$
begin
  if to_regclass('pg_temp.romaneio_nd_pendente') is null then
    create temp table romaneio_nd_pendente (
      ordem             integer generated always as identity,
      cod_grupoempresa  integer not null,
      numero_nd         integer not null,
      acao              varchar(1) not null check (acao in ('V', 'D', 'B')),
      grupo             integer,
      numero            integer,
      item              integer,
      realizada         varchar(1)
    ) on commit delete rows;
  end if;
end;
$$;

-- Applies the held-back dispatch-note changes of a batch: per note its last link or unlink, then
-- its last liquidation outcome, each in one statement that writes only the notes whose values
-- change. The list is emptied.
create function dbo.romaneio_aplica_nd_pendentes()
returns void
language plpgsql as $$
begin
  update dbo.nota_despacho n
     set ext_sig_empresa_romaneio_distr = v.g, ext_cod_romaneio_distr = v.s, ext_cod_romaneio_distr_item = v.i,
         status = v.status
    from (select p.cod_grupoempresa, p.numero_nd, p.g, p.s, p.i,
                 case when p.acao = 'V' and x.status in ('L', 'A') then 'R'
                      when p.acao = 'D' and x.status = 'R' then 'L'
                      else x.status end as status
            from (select distinct on (q.cod_grupoempresa, q.numero_nd) q.cod_grupoempresa, q.numero_nd, q.acao,
                         case when q.acao = 'V' then q.grupo end as g, case when q.acao = 'V' then q.numero end as s,
                         case when q.acao = 'V' then q.item end as i
                    from romaneio_nd_pendente q
                   where q.acao in ('V', 'D')
                   order by q.cod_grupoempresa, q.numero_nd, q.ordem desc) p
            join dbo.nota_despacho x on x.cod_grupoempresa = p.cod_grupoempresa and x.numero_nd = p.numero_nd) v
   where n.cod_grupoempresa = v.cod_grupoempresa and n.numero_nd = v.numero_nd
     and (n.ext_sig_empresa_romaneio_distr, n.ext_cod_romaneio_distr, n.ext_cod_romaneio_distr_item, n.status)
         is distinct from (v.g, v.s, v.i, v.status);
  update dbo.nota_despacho n
     set status = v.status
    from (select b.cod_grupoempresa, b.numero_nd,
                 case when b.realizada = 'S' then case when x.status = 'V' then 'D' else 'E' end
                      when x.status = 'R' then 'L' else x.status end as status
            from (select distinct on (q.cod_grupoempresa, q.numero_nd) q.cod_grupoempresa, q.numero_nd, q.realizada
                    from romaneio_nd_pendente q
                   where q.acao = 'B'
                   order by q.cod_grupoempresa, q.numero_nd, q.ordem desc) b
            join dbo.nota_despacho x on x.cod_grupoempresa = b.cod_grupoempresa and x.numero_nd = b.numero_nd) v
   where n.cod_grupoempresa = v.cod_grupoempresa and n.numero_nd = v.numero_nd and n.status is distinct from v.status;
  delete from romaneio_nd_pendente;
end;
$$;

-- The outcome of a liquidated item on its pick-up order or AWB: done closes the pick-up ('E',
-- with its time) or withdraws the AWB ('E', with who and when; a cancelled AWB is left alone); an
-- occurrence puts the pick-up back to 'L' so that it can go on another manifest, and leaves an
-- AWB as it is, free again because its item carries the occurrence. Answers a warning for the
-- item (cm_erro_liquidacao) or an empty text. Dispatch notes take their outcome in the item save
-- itself, for all its items at once.
create function dbo.romaneio_baixa_documento(tipo_doc varchar, grupo_doc integer, sigla_doc varchar,
                                             num_doc varchar, realizada varchar, dt_realizada timestamp)
returns varchar
language plpgsql as $$
declare
  nd integer := case when num_doc ~ '^\d{1,9}$' then num_doc::integer end;
  chave record;
begin
  if tipo_doc in ('A', 'R') then
    select * into chave from dbo.romaneio_awb_do_item(tipo_doc, sigla_doc, num_doc);
    if not found then
      return format('AWB %s %s não cadastrado: o AWB não foi baixado.', sigla_doc, num_doc);
    end if;
    if realizada = 'S' then
      update dbo.awb a set status = 'E', dh_baixa = coalesce(dt_realizada, localtimestamp(0)),
             ds_userbaixa = left(dbo.getusuariosessao(), 10)
       where a.sig_transportadora = chave.sig_transportadora and a.awb = chave.awb and a.status <> 'C';
    end if;
  elsif tipo_doc = 'C' then
    update dbo.coleta c
       set status = case when realizada = 'S' then 'E' when c.status = 'R' then 'L' else c.status end,
           data_hora_realizada = case when realizada = 'S' then dt_realizada else c.data_hora_realizada end
     where c.cod_grupoempresa = grupo_doc and c.numero_coleta = nd;
  end if;
  return '';
end;
$$;

-- Inserts ('I'), changes (any other letter) or moves off (remanejar 'S') one manifest item, as one
-- element of dbo.romaneioitem_grava (where the rules are). Refusals and warnings come back in
-- retmsg; a refused item is not written and its return values stay as given.
create function dbo.stored_iae_romaneioitem(
  tipo varchar(1), num_item integer, cod_grp_emp_origem integer, cod_grupoempresa_doc integer, numero_seq integer,
  num_doc varchar(20), remessa_cadastrada varchar(1), tipo_doc varchar(1), dt_emissao timestamp,
  realizada varchar(1), dt_realizada timestamp, nome_recebedor varchar(30), rg_recebedor varchar(15),
  id_recebedor varchar(20), codigo_ocorr varchar(2), rem_dest varchar(40), rem_dest_fone varchar(40),
  endereco varchar(40), bairro varchar(20), cidade varchar(50), cnpj_rem_dest varchar(14), cep varchar(8),
  peso numeric(19,4), cubagem numeric(19,4), qtde integer, romaneio_devolucao varchar(1), remanejar varchar(1),
  frap varchar(1), vl_frete numeric(19,4), avista varchar(1), reclamante varchar(30), reclamante_fone varchar(40),
  doc_inf varchar(23), destinatario varchar(40), cnpj_dest varchar(14), dest_fone varchar(40),
  dest_endereco varchar(40), dest_bairro varchar(40), dest_cidade varchar(50), dest_cep varchar(8), anotacoes text,
  ufrem varchar(2), ufdest varchar(2), sac varchar(1), data_sac timestamp, sigla_origem varchar(3),
  sigla_destino varchar(3), vl_declarado numeric(19,4), recvalor_cod_grupoempresa integer,
  recvalor_numero_nd integer, tipo_servico varchar(1), status_romaneio varchar(1), inout retornaseq integer,
  acao_web varchar(1), inout retornacodigogrupo integer, inout retornanumitem integer, embalagem varchar(20),
  baixa_wap boolean, dt_chegada timestamp, inout retmsg varchar(255), dt_saida timestamp,
  dt_conferencia timestamp, id_conteudo integer, inout dh_wap timestamp, id_tracking integer,
  obs_tracking varchar(1000), prefixo varchar(5), inout id_ocoren_clie integer)
language plpgsql as $$
declare
  r record;
begin
  select * into r from dbo.romaneioitem_grava(array[row(
    tipo, num_item, cod_grp_emp_origem, cod_grupoempresa_doc, numero_seq, num_doc, remessa_cadastrada, tipo_doc,
    dt_emissao, realizada, dt_realizada, nome_recebedor, rg_recebedor, id_recebedor, codigo_ocorr, rem_dest,
    rem_dest_fone, endereco, bairro, cidade, cnpj_rem_dest, cep, peso, cubagem, qtde, romaneio_devolucao, remanejar,
    frap, vl_frete, avista, reclamante, reclamante_fone, doc_inf, destinatario, cnpj_dest, dest_fone, dest_endereco,
    dest_bairro, dest_cidade, dest_cep, anotacoes, ufrem, ufdest, sac, data_sac, sigla_origem, sigla_destino,
    vl_declarado, recvalor_cod_grupoempresa, recvalor_numero_nd, tipo_servico, status_romaneio, acao_web,
    embalagem, baixa_wap, dt_chegada, dt_saida, dt_conferencia, id_conteudo, id_tracking, obs_tracking,
    prefixo)::dbo.romaneioitem_entrada]);
  retmsg := r.retmsg;
  if retmsg = '' then
    retornaseq := numero_seq;
    retornacodigogrupo := cod_grp_emp_origem;
    retornanumitem := r.retornanumitem;
    dh_wap := null;
  end if;
end;
$$;

-- Whether the declared value of a manifest's items now requires an escort ('SIM'), above the
-- shared setting; the manifest is then marked escorted.
create function dbo.stored_altera_rol_escolta(cod_grp_emp_origem integer, numero_seq integer,
                                              inout retorna varchar(3))
language plpgsql as $$
declare
  total numeric(19,4);
begin
  select coalesce(sum(i.vl_declarado), 0) into total from dbo.romaneioitem i
   where i.cod_grp_emp_origem = stored_altera_rol_escolta.cod_grp_emp_origem
     and i.numero_seq = stored_altera_rol_escolta.numero_seq and i.remanejar = 'N';
  if total > (select p.valor_exige_escolta from dbo.romaneio_parametros p) then
    update dbo.romaneio r set escolta = 'S'
     where r.cod_grp_emp_origem = stored_altera_rol_escolta.cod_grp_emp_origem
       and r.numero_seq = stored_altera_rol_escolta.numero_seq;
    retorna := 'SIM';
  else
    retorna := 'NÃO';
  end if;
end;
$$;

-- Logs the error of one item save of a liquidation.
create function dbo.stored_registra_erro_liquicao_rol(id_grupo integer, id_romaneio integer, id_item integer,
                                                      msg_erro varchar)
returns void
language sql as $$
  insert into dbo.romaneio_erro_liquidacao (cod_grp_emp_origem, numero_seq, num_item, msg_erro, usuario)
  values ($1, $2, $3, left(coalesce($4, ''), 1000), left(dbo.getusuariosessao(), 10))
$$;

-- POSSUEOCORRENCIA: how many occurrences a document has: items of any manifest or occurrence
-- record of the document that carry an occurrence code (`so_tolerancia`: only codes that excuse a
-- late delivery). For an air waybill the sigla is the carrier's; for the others the company group
-- identifies the document. Each kind is counted by its own index (the document's carrier or its
-- company group), so a report that asks it for each of its rows stays quick.
create function dbo.possueocorrencia(tp_doc varchar, sig_doc varchar, cod_grupoempresa integer, num_doc varchar,
                                     so_tolerancia boolean default false)
returns integer
language plpgsql stable as $$
begin
  if tp_doc in ('A', 'R') then
    return (select count(*)::integer
              from dbo.romaneioitem i
              join dbo.codocorrencia c on c.codigo = i.codigo_ocorr and (c.tolera_atraso or not so_tolerancia)
             where i.tipo_doc = possueocorrencia.tp_doc and i.sigla_origem = possueocorrencia.sig_doc
               and i.num_doc = possueocorrencia.num_doc);
  end if;
  return (select count(*)::integer
            from dbo.romaneioitem i
            join dbo.codocorrencia c on c.codigo = i.codigo_ocorr and (c.tolera_atraso or not so_tolerancia)
           where i.tipo_doc = possueocorrencia.tp_doc and i.cod_grupoempresa_doc = possueocorrencia.cod_grupoempresa
             and i.num_doc = possueocorrencia.num_doc);
end $$;

-- How many occurrences excuse a late delivery of a document.
create function dbo.possueocorrenciacomtolerancia(tp_doc varchar, sig_doc varchar, cod_grupoempresa integer,
                                                  num_doc varchar)
returns integer
language sql stable as $$
  select dbo.possueocorrencia($1, $2, $3, $4, true)
$$;

-- The delivery deadline a document carries: the dispatch note's or the pick-up order's stored
-- limit; other kinds have none.
create function dbo.getdatalimiteentrega(cod_grupoempresa_doc integer, num_doc varchar, tipo_doc varchar,
                                         doc_inf varchar)
returns timestamp
language sql stable as $$
  select case
    when $3 = 'E' and $2 ~ '^\d{1,9}$' then
      (select n.dt_limite_entrega from dbo.nota_despacho n where n.cod_grupoempresa = $1 and n.numero_nd = $2::integer)
    when $3 = 'C' and $2 ~ '^\d{1,9}$' then
      (select c.data_limite_entrega from dbo.coleta c where c.cod_grupoempresa = $1 and c.numero_coleta = $2::integer)
  end
$$;
