-- The archive's codes, records and checks, and the delivery confirmation that archiving the
-- paper of a dispatch note, road transport document or invoice stands for.

-- Highest box code in use (0 when there is none): what the screen proposes, plus one, for a new
-- box. The code a box really gets is given when it is saved.
create function dbo.stored_arquivo_cod_caixa(inout retornacodcaixa integer)
language sql stable as $$
  select coalesce(max(c.cod_caixa), 0) from dbo.arquivo_caixas c
$$;

-- Highest bag code of a box (0 when none) and "NÃO" when the box already holds its 10 bags.
create function dbo.stored_arquivo_cod_saco(cod_caixa integer, inout retornacodsaco integer, inout retorna varchar(3))
language sql stable as $$
  select coalesce(max(s.cod_saco), 0), dbo.simnao(count(*) < 10)::varchar(3)
    from dbo.arquivo_sacos s where s.cod_caixa = $1
$$;

-- "NÃO" when the bag already holds its 100 documents.
create function dbo.stored_arquivo_cod_documentos(cod_caixa integer, cod_saco integer, inout retorna varchar(3))
language sql stable as $$
  select dbo.simnao(count(*) < 100)::varchar(3)
    from dbo.arquivo_documentos d where d.cod_caixa = $1 and d.cod_saco = $2
$$;

-- Record procedure of a box. A new box gets the highest code plus one under a table lock, so
-- that two clerks opening boxes at once get distinct codes; a box that holds bags is not removed.
create function dbo.stored_iae_arquivo_caixas(tipo varchar(1), cod_caixa integer, descricao varchar(30),
                                              usuario varchar(10), inout retornacodcaixa integer)
language plpgsql as $$
declare
  codigo integer := stored_iae_arquivo_caixas.cod_caixa;
begin
  if tipo = 'I' then
    lock table dbo.arquivo_caixas in share row exclusive mode;
    select coalesce(max(c.cod_caixa), 0) + 1 into codigo from dbo.arquivo_caixas c;
    insert into dbo.arquivo_caixas (cod_caixa, descricao, usuario, data_abertura)
    values (codigo, upper(btrim(descricao)), dbo.usuario_carimbo(usuario),
            localtimestamp(0));
  elsif tipo = 'A' then
    update dbo.arquivo_caixas c set descricao = upper(btrim(stored_iae_arquivo_caixas.descricao))
     where c.cod_caixa = codigo;
    if not found then
      raise exception 'Caixa % não cadastrada.', codigo;
    end if;
  elsif tipo = 'E' then
    if exists (select 1 from dbo.arquivo_sacos s where s.cod_caixa = codigo) then
      raise exception 'A Caixa % possui Sacos. Exclua os Sacos primeiro.', codigo;
    end if;
    delete from dbo.arquivo_caixas c where c.cod_caixa = codigo;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornacodcaixa := codigo;
end $$;

-- Record procedure of a bag. A new bag gets the box's highest bag code plus one, counted while
-- the box row is locked: at most 10 bags per box, whoever adds them.
create function dbo.stored_iae_arquivo_sacos(tipo varchar(1), cod_caixa integer, cod_saco integer,
                                             descricao varchar(30), inout retornacodcaixa integer,
                                             inout retornacodsaco integer)
language plpgsql as $$
declare
  caixa integer := stored_iae_arquivo_sacos.cod_caixa;
  saco integer := stored_iae_arquivo_sacos.cod_saco;
begin
  if tipo = 'I' then
    perform 1 from dbo.arquivo_caixas c where c.cod_caixa = caixa for update;
    if not found then
      raise exception 'Caixa % não cadastrada.', caixa;
    end if;
    if (select count(*) from dbo.arquivo_sacos s where s.cod_caixa = caixa) >= 10 then
      raise exception 'Quantidade Excedida. Máximo de 10 sacos por Caixa.';
    end if;
    select coalesce(max(s.cod_saco), 0) + 1 into saco from dbo.arquivo_sacos s where s.cod_caixa = caixa;
    insert into dbo.arquivo_sacos (cod_caixa, cod_saco, descricao) values (caixa, saco, upper(btrim(descricao)));
  elsif tipo = 'A' then
    update dbo.arquivo_sacos s set descricao = upper(btrim(stored_iae_arquivo_sacos.descricao))
     where s.cod_caixa = caixa and s.cod_saco = saco;
    if not found then
      raise exception 'Saco % da Caixa % não cadastrado.', saco, caixa;
    end if;
  elsif tipo = 'E' then
    if exists (select 1 from dbo.arquivo_documentos d where d.cod_caixa = caixa and d.cod_saco = saco) then
      raise exception 'O Saco % possui Documentos. Exclua os Documentos primeiro.', saco;
    end if;
    delete from dbo.arquivo_sacos s where s.cod_caixa = caixa and s.cod_saco = saco;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornacodcaixa := caixa;
  retornacodsaco := saco;
end $$;

-- Record procedure of an archived document. A new one is counted while its bag row is locked
-- (at most 100 per bag) and refused when the document already lies in the archive (an AWB's
-- fiscal copy apart from its other copy); "A" records a check-out or return, "E" removes it.
create function dbo.stored_iae_arquivo_documentos(
  tipo varchar(1), cod_caixa integer, cod_saco integer, tipo_docto varchar(1), emp_docto varchar(3),
  num_docto varchar(20), usuario_arquivo varchar(10), data_saida timestamp, usuario_saida varchar(10),
  data_entrega timestamp, anexo varchar(3), inout retornacodcaixa integer, inout retornacodsaco integer,
  inout retornatipodocto varchar(1), inout retornaempdocto varchar(3), inout retornanumdocto varchar(20),
  inout tp_malote_fiscal boolean)
language plpgsql as $$
declare
  caixa integer := stored_iae_arquivo_documentos.cod_caixa;
  saco integer := stored_iae_arquivo_documentos.cod_saco;
  tipo_doc varchar(1) := upper(btrim(stored_iae_arquivo_documentos.tipo_docto));
  empresa varchar(3) := upper(btrim(stored_iae_arquivo_documentos.emp_docto));
  numero varchar(20) := upper(btrim(stored_iae_arquivo_documentos.num_docto));
  fiscal boolean := coalesce(stored_iae_arquivo_documentos.tp_malote_fiscal, false);
  onde record;
begin
  if tipo = 'I' then
    if coalesce(empresa, '') = '' or coalesce(numero, '') = '' or coalesce(tipo_doc, '') = '' then
      raise exception 'Preenchimento obrigatório dos campos em Vermelho.';
    end if;
    perform 1 from dbo.arquivo_sacos s where s.cod_caixa = caixa and s.cod_saco = saco for update;
    if not found then
      raise exception 'Saco % da Caixa % não cadastrado.', saco, caixa;
    end if;
    if (select count(*) from dbo.arquivo_documentos d where d.cod_caixa = caixa and d.cod_saco = saco) >= 100 then
      raise exception 'Quantidade Excedida. Máximo de 100 documentos por Saco.';
    end if;
    select d.cod_caixa, d.cod_saco into onde from dbo.arquivo_documentos d
     where d.tipo_docto = tipo_doc and d.emp_docto = empresa and d.num_docto = numero
       and d.tp_malote_fiscal = fiscal;
    if found then
      raise exception 'Documento Arquivado na caixa %, no saco %', onde.cod_caixa, onde.cod_saco;
    end if;
    insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto, data_arquivo,
                                        usuario_arquivo, data_saida, usuario_saida, data_entrega, anexo,
                                        tp_malote_fiscal)
    values (caixa, saco, tipo_doc, empresa, numero, localtimestamp(0),
            dbo.usuario_carimbo(usuario_arquivo),
            stored_iae_arquivo_documentos.data_saida, nullif(btrim(usuario_saida), ''),
            stored_iae_arquivo_documentos.data_entrega, coalesce(nullif(btrim(anexo), ''), 'NÃO'), fiscal);
  elsif tipo = 'A' then
    update dbo.arquivo_documentos d
       set data_saida = stored_iae_arquivo_documentos.data_saida,
           usuario_saida = nullif(btrim(stored_iae_arquivo_documentos.usuario_saida), ''),
           data_entrega = stored_iae_arquivo_documentos.data_entrega,
           anexo = coalesce(nullif(btrim(stored_iae_arquivo_documentos.anexo), ''), d.anexo)
     where d.cod_caixa = caixa and d.cod_saco = saco and d.tipo_docto = tipo_doc and d.emp_docto = empresa
       and d.num_docto = numero;
    if not found then
      raise exception 'Documento não Arquivado.';
    end if;
  elsif tipo = 'E' then
    delete from dbo.arquivo_documentos d
     where d.cod_caixa = caixa and d.cod_saco = saco and d.tipo_docto = tipo_doc and d.emp_docto = empresa
       and d.num_docto = numero;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  retornacodcaixa := caixa;
  retornacodsaco := saco;
  retornatipodocto := tipo_doc;
  retornaempdocto := empresa;
  retornanumdocto := numero;
  tp_malote_fiscal := fiscal;
end $$;

-- Where a document is archived: its box, bag and attachment flag, "SIM" when it is, "NÃO" when
-- not. An AWB archived twice answers its operational copy first.
create function dbo.stored_fk_arquivo_documentos(tipo_docto varchar(1), num_docto varchar(20), emp_docto varchar(3),
                                                 inout cod_caixa integer, inout cod_saco integer,
                                                 inout retorna varchar(3), inout anexo varchar(3))
language plpgsql stable as $$
declare
  achado record;
begin
  select d.cod_caixa, d.cod_saco, d.anexo into achado from dbo.arquivo_documentos d
   where d.tipo_docto = upper(btrim(stored_fk_arquivo_documentos.tipo_docto))
     and d.emp_docto = upper(btrim(stored_fk_arquivo_documentos.emp_docto))
     and d.num_docto = upper(btrim(stored_fk_arquivo_documentos.num_docto))
   order by d.tp_malote_fiscal, d.cod_caixa
   limit 1;
  retorna := dbo.simnao(found);
  cod_caixa := achado.cod_caixa;
  cod_saco := achado.cod_saco;
  anexo := achado.anexo;
end $$;

-- The seal a document travelled under and its status: for a dispatch note (type 10, found by
-- its company group's sigla) the seal of the waybill it flew on and the note's status; for an
-- air waybill (type 15, by airline) its own seal and status. Other types have no seal record.
create function dbo.stored_fk_docto_lacre(sig_doc varchar(5), numero_doc varchar(20), seq_tpdocto integer)
returns table (serie varchar(40), status varchar(1))
language sql stable as $$
  select a.lacre, n.status::varchar(1)
    from dbo.nota_despacho n
    left join lateral (select w.lacre from dbo.awb w where w.awb = n.ext_cod_awb
                        order by w.data_awb desc nulls last limit 1) a on true
   where $3 = 10 and n.sigla_grupoempresa = upper(btrim($1))
     and btrim($2) ~ '^[0-9]{1,9}$' and n.numero_nd = btrim($2)::integer
  union all
  select w.lacre, w.status::varchar(1)
    from dbo.awb w
   where $3 = 15 and w.sig_transportadora = upper(btrim($1)) and w.awb = btrim($2)
$$;

-- The dispatch notes a document stands for: the note itself ("N"), the notes of a road transport
-- document ("C"), the notes billed on an invoice ("F").
create function dbo.arquivo_nds_do_documento(tipo_docto varchar(1), grupo integer, numero integer)
returns table (cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  select n.cod_grupoempresa, n.numero_nd from dbo.nota_despacho n
   where coalesce($1, 'N') = 'N' and n.cod_grupoempresa = $2 and n.numero_nd = $3
  union all
  select n.cod_grupoempresa, n.numero_nd from dbo.nota_despacho n
   where $1 = 'C' and n.cod_grupoempresa = $2 and n.ext_cod_ctrc = $3
  union all
  select i.cod_grupoempresa, i.num_nd from dbo.faturaitem i
   where $1 = 'F' and i.cod_grupoempresa_fat = $2 and i.num_fat = $3 and coalesce(i.status, '') <> 'C'
$$;

-- A dispatch note (or, with tipo_docto "C", the first note of a road transport document) for the
-- archive: whether it exists ("SIM"), its status and sending flag, its delivery date and receiver.
create function dbo.stored_fk_nota_despacho_arquivo(cod_grupoempresa integer, numero_nd integer,
                                                    inout retorna varchar(3), inout retornastatus varchar(1),
                                                    inout retornaenvio varchar(1),
                                                    inout retornadataentrega timestamp,
                                                    inout retornarecebedor varchar(20),
                                                    tipo_docto varchar(1) default 'N')
language plpgsql stable as $$
declare
  nota record;
begin
  select n.status, n.envio, n.ext_data_entrega_realizada, n.ext_recebedor into nota
    from dbo.arquivo_nds_do_documento(coalesce(stored_fk_nota_despacho_arquivo.tipo_docto, 'N'),
                                      stored_fk_nota_despacho_arquivo.cod_grupoempresa,
                                      stored_fk_nota_despacho_arquivo.numero_nd) d
    join dbo.nota_despacho n on n.cod_grupoempresa = d.cod_grupoempresa and n.numero_nd = d.numero_nd
   order by n.numero_nd
   limit 1;
  retorna := dbo.simnao(found);
  retornastatus := nota.status;
  retornaenvio := nota.envio;
  retornadataentrega := nota.ext_data_entrega_realizada;
  retornarecebedor := nota.ext_recebedor;
end $$;

-- Whether an invoice of the group exists, with its letter, issue date and client, its receiver
-- and the delivery date of its notes (the latest of them).
create function dbo.stored_fk_fatura(numero_fat integer, cod_grupoempresa integer, out retornaexiste varchar(3),
                                     out retornarecebedor varchar(30), out dt_entrega timestamp,
                                     out retornaletra varchar(1), out retornadata timestamp,
                                     out retornacliente varchar(14))
language plpgsql stable as $$
declare
  fatura record;
begin
  select f.recebedor_nome, f.letra, f.data_emissao, f.cod_cnpj_cpf into fatura from dbo.fatura f
   where f.numero_fat = stored_fk_fatura.numero_fat and f.cod_grupoempresa = stored_fk_fatura.cod_grupoempresa;
  retornaexiste := dbo.simnao(found);
  if not found then
    return;
  end if;
  retornarecebedor := fatura.recebedor_nome;
  retornaletra := fatura.letra;
  retornadata := fatura.data_emissao;
  retornacliente := fatura.cod_cnpj_cpf;
  select max(n.ext_data_entrega_realizada) into dt_entrega
    from dbo.arquivo_nds_do_documento('F', stored_fk_fatura.cod_grupoempresa, stored_fk_fatura.numero_fat) d
    join dbo.nota_despacho n on n.cod_grupoempresa = d.cod_grupoempresa and n.numero_nd = d.numero_nd;
end $$;

-- The fiscal data the archive shows for an air waybill.
create function dbo.getawbarquivovalida(sig_transportadora varchar(3), awb varchar(20))
returns table (awb varchar(20), cnpj_expedidor varchar(14), cnpj_destinatario varchar(14), cnpj_pagador varchar(14),
               aliquota_icms numeric(10,4), icms numeric(19,4), total_awb numeric(19,4))
language sql stable as $$
  select w.awb, w.cnpj_expedidor, w.codigo_cnpj_cpf, null::varchar(14), w.aliquota_icms, w.icms, w.total_awb
    from dbo.awb w
   where w.sig_transportadora = upper(btrim($1)) and w.awb = btrim($2)
$$;

-- Checks the fiscal data typed for an archived air waybill against the waybill: the message of
-- the first difference, empty when they agree. A fiscal copy needs the sender's tax number.
create function dbo.getawbarquivovalidaext(sig_transportadora varchar(3), awb varchar(20), cnpj_expedidor varchar(14),
                                           cnpj_destinatario varchar(14), cnpj_pagador varchar(14),
                                           aliquota_icms numeric, icms numeric(19,4), total_awb numeric(19,4),
                                           out msgret varchar(255), tp_malote_fiscal boolean default false)
language plpgsql stable as $$
declare
  w dbo.awb;
begin
  msgret := '';
  select * into w from dbo.awb a
   where a.sig_transportadora = upper(btrim(getawbarquivovalidaext.sig_transportadora))
     and a.awb = btrim(getawbarquivovalidaext.awb);
  if not found then
    msgret := 'Número de AWB não Cadastrado.';
  elsif w.status = 'C' then
    msgret := 'AWB Cancelado.';
  elsif coalesce(getawbarquivovalidaext.tp_malote_fiscal, false)
        and coalesce(btrim(getawbarquivovalidaext.cnpj_expedidor), '') = '' then
    msgret := 'Informe o CNPJ do Expedidor da Via Fiscal.';
  elsif coalesce(getawbarquivovalidaext.aliquota_icms, 0) <> w.aliquota_icms then
    msgret := format('Alíquota de ICMS divergente do AWB (%s).', w.aliquota_icms);
  elsif coalesce(getawbarquivovalidaext.icms, 0) <> w.icms then
    msgret := format('Valor do ICMS divergente do AWB (%s).', w.icms);
  elsif coalesce(getawbarquivovalidaext.total_awb, 0) <> w.total_awb then
    msgret := format('Valor Total divergente do AWB (%s).', w.total_awb);
  end if;
end $$;

-- Whether a document may not be archived as delivered ("S"), and why: a cancelled note, road
-- transport document or invoice, or one that does not exist.
create function dbo.stored_verifica_comprov_entrega(cod_grupoempresa integer, numero_nd integer,
                                                    inout retcomprov varchar(1), out ret_msg varchar(255),
                                                    tipo_docto varchar(1) default 'N')
language plpgsql stable as $$
declare
  tipo varchar(1) := coalesce(stored_verifica_comprov_entrega.tipo_docto, 'N');
  status_fatura varchar(1);
begin
  retcomprov := 'N';
  ret_msg := '';
  if tipo = 'F' then
    select f.status_pcbi into status_fatura from dbo.fatura f
     where f.cod_grupoempresa = stored_verifica_comprov_entrega.cod_grupoempresa
       and f.numero_fat = stored_verifica_comprov_entrega.numero_nd;
    if not found then
      retcomprov := 'S';
      ret_msg := 'Número de Fatura não Cadastrado.';
    elsif status_fatura = 'C' then
      retcomprov := 'S';
      ret_msg := 'Fatura Cancelada.';
    end if;
    return;
  end if;
  if not exists (select 1 from dbo.arquivo_nds_do_documento(tipo, stored_verifica_comprov_entrega.cod_grupoempresa,
                                                           stored_verifica_comprov_entrega.numero_nd)) then
    retcomprov := 'S';
    ret_msg := case tipo when 'C' then 'Número de CTRC não Cadastrado.'
                         else 'Número da Nota de Despacho não Cadastrado.' end;
  elsif exists (select 1 from dbo.arquivo_nds_do_documento(tipo, stored_verifica_comprov_entrega.cod_grupoempresa,
                                                          stored_verifica_comprov_entrega.numero_nd) d
                  join dbo.nota_despacho n on n.cod_grupoempresa = d.cod_grupoempresa and n.numero_nd = d.numero_nd
                 where n.status = 'C') then
    retcomprov := 'S';
    ret_msg := 'Nota de Despacho Cancelada.';
  end if;
end $$;

-- Writes the delivery date and receiver of the archived document back to its dispatch notes
-- through the delivery rule of the notes ("N": the note, "C": the notes of the road transport
-- document). An invoice's notes keep their own dates: its receipt is checked here (date within
-- the invoice's life) and written by the invoice's record procedure. The first refusal comes back
-- in ret_msg with nothing written.
create function dbo.stored_atualiza_data_entrega_arquivo(cod_grupoempresa integer, numero_nd integer,
                                                         data_entrega timestamp, recebedor varchar(20),
                                                         inout ret_msg varchar(255),
                                                         tipo_docto varchar(1) default 'N')
language plpgsql as $$
declare
  tipo varchar(1) := coalesce(stored_atualiza_data_entrega_arquivo.tipo_docto, 'N');
  nota record;
  emissao timestamp;
  resposta record;
begin
  ret_msg := null;
  if data_entrega is null then
    ret_msg := 'Informe a Data de Entrega!';
    return;
  end if;
  if tipo = 'F' then
    select f.data_emissao into emissao from dbo.fatura f
     where f.cod_grupoempresa = stored_atualiza_data_entrega_arquivo.cod_grupoempresa
       and f.numero_fat = stored_atualiza_data_entrega_arquivo.numero_nd;
    if not found then
      ret_msg := 'Número de Fatura não Cadastrado.';
    elsif data_entrega < date_trunc('day', emissao) then
      ret_msg := 'Data de Entrega menor que a Data de Emissão.';
    elsif data_entrega > localtimestamp then
      ret_msg := 'Data de Entrega maior que a Data Atual.';
    end if;
    return;
  end if;
  for nota in select d.cod_grupoempresa, d.numero_nd
                from dbo.arquivo_nds_do_documento(tipo, stored_atualiza_data_entrega_arquivo.cod_grupoempresa,
                                                  stored_atualiza_data_entrega_arquivo.numero_nd) d
               order by d.numero_nd loop
    select * into resposta
      from dbo.stored_atualiza_nota_despacho_data_entrega(
             cod_grupoempresa => nota.cod_grupoempresa, numero_nd => nota.numero_nd,
             ext_data_entrega_realizada => data_entrega, ext_recebedor => recebedor, identificacao => null,
             rg => null, acao_web => null, ext_sig_empresa_romaneio_distr => null,
             ext_cod_romaneio_distr => null, envio => null, status => 'E', raiseerror => false);
    if nullif(btrim(resposta.ret_msg), '') is not null then
      ret_msg := resposta.ret_msg;
      raise exception using errcode = 'P0004', message = 'archive-refused';
    end if;
  end loop;
  if not found then
    ret_msg := 'Número da Nota de Despacho não Cadastrado.';
  end if;
exception
  when sqlstate 'P0004' then
    return;  -- the notes written before the refusal are undone with the block
end $$;

-- Records the confirmation of the delivery date of the notes an archived document stands for.
create function dbo.stored_confirma_data_entrega_arquivo(numero_nd integer, cod_grupoempresa integer,
                                                         data_entrega timestamp, recebedor varchar(20),
                                                         tipo_docto varchar(1) default 'N')
returns void
language plpgsql as $$
declare
  tipo varchar(1) := coalesce(stored_confirma_data_entrega_arquivo.tipo_docto, 'N');
begin
  insert into dbo.arquivo_confirmacao_entrega (cod_grupoempresa, numero_nd, tipo_docto, num_docto, data_entrega,
                                               recebedor, usuario)
  select d.cod_grupoempresa, d.numero_nd, tipo, stored_confirma_data_entrega_arquivo.numero_nd::varchar(20),
         data_entrega, upper(btrim(recebedor)), left(dbo.getusuariosessao(), 10)
    from dbo.arquivo_nds_do_documento(tipo, stored_confirma_data_entrega_arquivo.cod_grupoempresa,
                                      stored_confirma_data_entrega_arquivo.numero_nd) d;
end $$;

-- Queues a notice of the archive to the addresses configured for the archive screen and the
-- given section (CONFIGEMAIL); nothing when none is configured.
create function dbo.arquivo_enfileira_email(secao varchar, assunto varchar, corpo text)
returns void
language plpgsql as $$
declare
  destinatarios varchar;
begin
  select c.emaillist into destinatarios from dbo.configemail c
   where c.dsform = 'TFCadArquivo' and c.cdsessao = secao and c.inativo = 0
   order by c.id limit 1;
  if coalesce(btrim(destinatarios), '') = '' then
    return;
  end if;
  perform dbo.stored_iae_tblsmtpmail(tipo => 'I', seq => null, sendername => 'Arquivo de Documentos',
                                     senderaddress => null, recipientname => null,
                                     recipientaddress => btrim(destinatarios), subject => assunto::varchar(200),
                                     body => corpo::varchar(8000), mailserver => null, attach => null);
end $$;

-- The notice that a document was archived (section ARQUIVO of the archive screen's addresses).
create function dbo.stored_notifica_email_arquivo(numero_nd varchar, caixa varchar, usuario varchar, sacos varchar,
                                                  cod_grupoempresa integer)
returns void
language sql as $$
  select dbo.arquivo_enfileira_email(
    'ARQUIVO',
    format('Documento %s/%s arquivado', $5, btrim($1)),
    format(E'Documento: %s/%s\nCaixa: %s\nSaco: %s\nUsuário: %s\nData: %s', $5, btrim($1), btrim($2), btrim($4),
           btrim($3), to_char(localtimestamp, 'DD/MM/YYYY HH24:MI')))
$$;

-- The notice that the delivery date confirmed differs from the one the note held (section
-- DIVERGENCIA_ENTREGA of the archive screen's addresses).
create function dbo.stored_email_divergencia_confirmacao_entrega(sig_grupoempresa varchar(3), num_doc varchar(20),
                                                                  data_anterior varchar, data_entrega varchar)
returns void
language sql as $$
  select dbo.arquivo_enfileira_email(
    'DIVERGENCIA_ENTREGA',
    format('Confirmação de Entrega Divergente - %s/%s', btrim($1), btrim($2)),
    format(E'Documento: %s/%s\nData de entrega anterior: %s\nData de entrega confirmada: %s\nUsuário: %s',
           btrim($1), btrim($2), btrim($3), btrim($4), dbo.getusuariosessao()))
$$;

-- Writes an invoice's receipt (date and receiver) through the invoice's record procedure, the
-- rest of the invoice as it stands; the procedure's refusal comes back in ret_msg.
create function dbo.stored_arquivo_recebimento_fatura(numero_fat integer, cod_grupoempresa integer,
                                                      data_recebida timestamp, recebedor varchar(30),
                                                      out ret_msg varchar(255))
language plpgsql as $$
declare
  f dbo.fatura;
  resposta record;
begin
  select * into f from dbo.fatura x
   where x.numero_fat = stored_arquivo_recebimento_fatura.numero_fat
     and x.cod_grupoempresa = stored_arquivo_recebimento_fatura.cod_grupoempresa;
  if not found then
    ret_msg := 'Número de Fatura não Cadastrado.';
    return;
  end if;
  select * into resposta from dbo.stored_iae_fatura(
    tipo => 'A', numero_fat => f.numero_fat, letra => f.letra, sig_banco => f.sig_banco,
    cod_cnpj_cpf => f.cod_cnpj_cpf, data_vencimento => f.data_vencimento, data_emissao => f.data_emissao,
    tot_bruto => f.tot_bruto, desconto => f.desconto, tot_liquido => f.tot_liquido, credito_fin => f.credito_fin,
    tot_liquido_fin => f.tot_liquido_fin, observacao => f.observacao, status_pcbi => f.status_pcbi,
    cancelar_usuario => f.cancelar_usuario, cancelar_autorizado => f.cancelar_autorizado,
    cancelar_refaturado_num => f.cancelar_refaturado_num, ocorrencia => f.ocorrencia,
    data_prorrogadas => f.data_prorrogadas, data_acao_cancelar => f.data_acao_cancelar,
    data_acao_incluir => f.data_acao_incluir, data_acao_alterar => f.data_acao_alterar,
    data_acao_prorrogar => f.data_acao_prorrogar, data_acao_baixa => f.data_acao_baixa,
    data_acao_inadimplencia => f.data_acao_inadimplencia, baixa_usuario => f.baixa_usuario,
    inadimplencia_usuario => f.inadimplencia_usuario, contra_apresentacao => f.contra_apresentacao,
    data_acao_recebido => f.data_acao_recebido, cod_grupoempresa => f.cod_grupoempresa,
    num_prefat_dhl => f.num_prefat_dhl, pre_fatura => f.pre_fatura,
    data_recebida => stored_arquivo_recebimento_fatura.data_recebida, id_cc_fat => f.id_cc_fat, id_oc => f.id_oc,
    recebedor_nome => stored_arquivo_recebimento_fatura.recebedor);
  ret_msg := nullif(btrim(resposta.ret_msg), '');
end $$;

-- The follow-up of documents coming back in pouches. Every filter is optional: an empty seal,
-- origin or status and a pouch or protocol of 0 take all. Status "L" pending, "A" in transit
-- (protocolled, not yet received), "E" delivered.
create function dbo.relatorio_retorno_documentos(p_lacre text, p_status text, p_malote text, p_origem text,
                                                 p_protocolo text default '0')
returns table (serie_lacre varchar, sig_origem varchar, sequencia integer, item integer, sig_doc varchar,
               numero_doc varchar, status_malote_item varchar, seq_prot integer, dt_malote timestamp)
language plpgsql stable as $$
declare
  v_malote integer := nullif(nullif(trim(coalesce(p_malote, '')), ''), '0')::integer;
  v_protocolo integer := nullif(nullif(trim(coalesce(p_protocolo, '')), ''), '0')::integer;
begin
  return query
    select l.serie_lacre, i.sig_origem, i.sequencia, i.item, i.sig_doc, i.numero_doc, i.status_malote_item, i.seq_prot,
           m.dt_malote
      from dbo.malote_agentes_item i
      join dbo.malote_agentes m on m.sig_origem = i.sig_origem and m.sequencia = i.sequencia
      left join dbo.lacre l on l.id_lacre = m.id_lacre
     where (coalesce(trim(p_lacre), '') = '' or l.serie_lacre = upper(trim(p_lacre)))
       and (coalesce(trim(p_status), '') = '' or i.status_malote_item = upper(trim(p_status)))
       and (v_malote is null or i.sequencia = v_malote)
       and (coalesce(trim(p_origem), '') = '' or i.sig_origem = upper(trim(p_origem)))
       and (v_protocolo is null or i.seq_prot = v_protocolo)
     order by i.sig_origem, i.sequencia, i.item;
end
$$;

-- The same selection counted per origin.
create function dbo.relatorio_retorno_documentos_analitico(p_lacre text, p_status text, p_malote text, p_origem text,
                                                           p_protocolo text default '0')
returns table (sig_origem varchar, pendentes bigint, em_transito bigint, entregues bigint, total bigint)
language plpgsql stable as $$
begin
  return query
    select r.sig_origem,
           count(*) filter (where r.status_malote_item = 'L'),
           count(*) filter (where r.status_malote_item = 'A'),
           count(*) filter (where r.status_malote_item = 'E'),
           count(*)
      from dbo.relatorio_retorno_documentos(p_lacre, p_status, p_malote, p_origem, p_protocolo) r
     group by r.sig_origem
     order by r.sig_origem;
end
$$;

-- Archived documents lent out and not yet given back.
create function dbo.relatorio_documento_emprestado()
returns table (cod_caixa integer, cod_saco integer, tipo_docto varchar, emp_docto varchar, num_docto varchar,
               data_saida timestamp, usuario_saida varchar)
language plpgsql stable as $$
begin
  return query
    select d.cod_caixa, d.cod_saco, d.tipo_docto, d.emp_docto, d.num_docto, d.data_saida, d.usuario_saida
      from dbo.arquivo_documentos d
     where d.data_saida is not null and d.data_entrega is null
     order by d.data_saida, d.tipo_docto, d.emp_docto, d.num_docto;
end
$$;

-- Protocols of a pouch's items. "I" without an item: a pouch not received yet gets one protocol
-- for all its items still without one, and becomes received ("E"). "I" with an item: the item
-- joins protocol ret_sequencia, or a new one when it is null or 0. "Z": the item is lost. The
-- session argument is kept for the callers; the user is the session's own.
create function dbo.stored_iae_malote_protocolo(p_session varchar, p_tipo varchar, p_sig_origem varchar,
                                                p_seq_malote integer, p_sequencia integer, p_receptor varchar,
                                                inout ret_sequencia integer, out ret_sig_origem varchar,
                                                out ret_malote integer)
language plpgsql as $$
declare
  v_origem varchar := upper(btrim(p_sig_origem));
  v_status varchar;
  v_usuario varchar := dbo.usuario_carimbo(null);
begin
  select m.status_doc into v_status from dbo.malote_agentes m
   where m.sig_origem = v_origem and m.sequencia = p_seq_malote for update;
  if not found then
    raise exception 'Malote não Localizado!';
  end if;
  ret_sig_origem := v_origem;
  ret_malote := p_seq_malote;
  if p_tipo = 'I' and p_sequencia is null then
    if v_status = 'E' then
      raise exception 'Malote já recebido!';
    end if;
    if exists (select 1 from dbo.malote_agentes_item i
                where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.seq_prot is null) then
      insert into dbo.malote_protocolo (sig_origem, seq_malote, receptor, usuario)
      values (v_origem, p_seq_malote, nullif(btrim(p_receptor), ''), v_usuario)
      returning seq_prot into ret_sequencia;
      update dbo.malote_agentes_item i set seq_prot = ret_sequencia, status_malote_item = 'A'
       where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.seq_prot is null
         and i.status_malote_item <> 'Z';
    end if;
    update dbo.malote_agentes m set status_doc = 'E' where m.sig_origem = v_origem and m.sequencia = p_seq_malote;
  elsif p_tipo = 'I' then
    perform 1 from dbo.malote_agentes_item i
     where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.item = p_sequencia for update;
    if not found then
      raise exception 'Item % do malote %/% não localizado.', p_sequencia, v_origem, p_seq_malote;
    end if;
    if coalesce(ret_sequencia, 0) = 0 then
      insert into dbo.malote_protocolo (sig_origem, seq_malote, receptor, usuario)
      values (v_origem, p_seq_malote, nullif(btrim(p_receptor), ''), v_usuario)
      returning seq_prot into ret_sequencia;
    elsif not exists (select 1 from dbo.malote_protocolo p where p.seq_prot = ret_sequencia) then
      raise exception 'Protocolo % não localizado.', ret_sequencia;
    end if;
    update dbo.malote_agentes_item i set seq_prot = ret_sequencia, status_malote_item = 'A'
     where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.item = p_sequencia;
  elsif p_tipo = 'Z' then
    update dbo.malote_agentes_item i set status_malote_item = 'Z'
     where i.sig_origem = v_origem and i.sequencia = p_seq_malote and i.item = p_sequencia;
    if not found then
      raise exception 'Item % do malote %/% não localizado.', p_sequencia, v_origem, p_seq_malote;
    end if;
  else
    raise exception 'Tipo de operação inválido: %.', p_tipo;
  end if;
end $$;

-- Receipt ("E") or refusal ("L": not received, pending again under its protocol) of the
-- documents of several protocols in one statement: each protocol whole, or one item of it when
-- item and pouch are given. Lost items keep their status. Answers each protocol with 1 when a
-- document of it changed, 0 otherwise.
create function dbo.stored_receber_doctos_protocolos(p_protocolos integer[], p_status varchar,
                                                     p_nrdocto integer default 0, p_nrmalote integer default 0)
returns table (protocolo integer, retorno integer)
language plpgsql as $$
begin
  if p_status is null or p_status not in ('E', 'L') then
    raise exception 'Status de recebimento inválido: %.', p_status;
  end if;
  return query
    with alterados as (
      update dbo.malote_agentes_item i
         set status_malote_item = p_status,
             usuario_recebimento = case p_status when 'E' then dbo.usuario_carimbo(null) end,
             dt_recebimento = case p_status when 'E' then localtimestamp(0) end
       where i.seq_prot = any (p_protocolos)
         and i.status_malote_item <> 'Z'
         and (coalesce(p_nrdocto, 0) = 0 or (i.item = p_nrdocto and i.sequencia = p_nrmalote))
      returning i.seq_prot)
    select p.seq, case when exists (select 1 from alterados a where a.seq_prot = p.seq) then 1 else 0 end
      from unnest(p_protocolos) with ordinality p (seq, ordem)
     order by p.ordem;
end $$;

-- The same for one protocol (the session argument is kept for the callers).
create function dbo.stored_receber_doctos_protocolo(p_session varchar, p_protocolo integer, p_status varchar,
                                                    p_nrdocto integer, p_nrmalote integer, out retorno integer)
language sql as $$
  select coalesce(max(r.retorno), 0)
    from dbo.stored_receber_doctos_protocolos(array[p_protocolo], p_status, p_nrdocto, p_nrmalote) r
$$;

-- The documents of a received pouch, of an internal protocol or of the received pouches closed by
-- a seal, as the protocol screen lists them: the document with its client, its type, whether it
-- carries attachments, who received it and under which protocol, and where it was archived. A
-- pouch still on its way lists nothing (its protocols are generated first). The origin narrows
-- only a pouch search (a protocol or a seal names its documents on its own); the CNPJ, when
-- given, keeps the documents of that client.
create function dbo.getmaloteprotocolo(p_sig_origem varchar, p_nr_malote integer, p_nr_protocolo integer,
                                       p_id_lacre integer, p_cnpj varchar default null)
returns table (sig_doc varchar, numero_doc varchar, sig_origem varchar, status_malote_item varchar,
               ds_cliente varchar, anexo varchar, desc_docto varchar, receptor varchar, cnpj_cliente varchar,
               sequencia integer, item integer, receptor_prot varchar, seq_prot integer, cod_caixa integer,
               cod_saco integer, dt_ged timestamp, seq_tpdocto integer, is_nd boolean)
language plpgsql stable as $$
declare
  v_origem varchar := upper(btrim(p_sig_origem));
begin
  return query
    with chaves as (
      select i.sig_origem, i.sequencia, i.item from dbo.malote_agentes_item i
       where p_nr_malote is not null and i.sig_origem = v_origem and i.sequencia = p_nr_malote
      union all
      select i.sig_origem, i.sequencia, i.item from dbo.malote_agentes_item i
       where p_nr_malote is null and p_nr_protocolo is not null and i.seq_prot = p_nr_protocolo
      union all
      select i.sig_origem, i.sequencia, i.item
        from dbo.malote_agentes m
        join dbo.malote_agentes_item i on i.sig_origem = m.sig_origem and i.sequencia = m.sequencia
       where p_nr_malote is null and p_nr_protocolo is null and p_id_lacre is not null and m.id_lacre = p_id_lacre)
    select i.sig_doc, i.numero_doc, i.sig_origem, i.status_malote_item,
           c.nome::varchar,
           case when exists (select 1 from dbo.malote_agentes_item_anexo a
                              where a.sig_origem = i.sig_origem and a.seq_malote = i.sequencia
                                and a.seq_item_malote = i.item) then 'SIM' else 'NÃO' end::varchar,
           d.desc_docto, i.usuario_recebimento, nd.cnpj, i.sequencia, i.item, p.receptor, i.seq_prot,
           i.cod_caixa, i.cod_saco, i.dt_ged, i.seq_tpdocto, coalesce(d.tipo_arquivo = 'N', false)
      from chaves k
      join dbo.malote_agentes m on m.sig_origem = k.sig_origem and m.sequencia = k.sequencia and m.status_doc = 'E'
      join dbo.malote_agentes_item i on i.sig_origem = k.sig_origem and i.sequencia = k.sequencia and i.item = k.item
      left join dbo.docto_diversos d on d.id_docto = i.seq_tpdocto
      left join dbo.malote_protocolo p on p.seq_prot = i.seq_prot
      left join lateral (
        select dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf)::varchar as cnpj
          from dbo.grupoempresa g
          join dbo.nota_despacho n on n.cod_grupoempresa = g.codigo
         where d.tipo_arquivo = 'N' and g.sigla = i.sig_doc and i.numero_doc ~ '^[0-9]{1,9}$'
           and n.numero_nd = i.numero_doc::integer
         limit 1) nd on true
      left join dbo.cliente c on c.codigo_cnpj_cpf = nd.cnpj
     where p_cnpj is null or nd.cnpj = p_cnpj
     order by i.sig_origem, i.sequencia, i.item;
end
$$;

-- A document type of the pouches, with whether it is a dispatch note.
create function dbo.get_tiposdocto(p_session varchar, p_sigla varchar, p_id_docto integer)
returns table (id_docto integer, sigla_docto varchar, desc_docto varchar, is_nd boolean)
language sql stable as $$
  select d.id_docto, d.sigla_docto, d.desc_docto, coalesce(d.tipo_arquivo = 'N', false)
    from dbo.docto_diversos d
   where (p_id_docto is null or d.id_docto = p_id_docto)
     and (p_sigla is null or d.sigla_docto = upper(btrim(p_sigla)))
   order by d.desc_docto
$$;

-- The documents a dispatch note's client requires of it: the requirements of the note's parties
-- whose rule applies to the role each plays in the note (always, as payer, as sender, as
-- recipient), for every service or the note's own.
create function dbo.getndclienteexigedocumento(p_grupo integer, p_nd integer, p_session varchar,
                                               p_id_servico integer default null)
returns table (id_docto integer, desc_docto varchar)
language sql stable as $$
  select distinct d.id_docto, d.desc_docto
    from dbo.nota_despacho n
    join dbo.cliente_comprovantes cc
      on cc.tp_nd
     and (cc.id_servico = 0 or cc.id_servico = coalesce(p_id_servico, n.ext_id_servico))
     and case cc.id_regra
           when 0 then cc.codigo_cnpj_cpf in (btrim(n.rem_cod_cnpj_cpf), btrim(n.dest_cod_cnpj_cpf),
                                               btrim(n.ter_cod_cnpj_cpf))
           when 1 then cc.codigo_cnpj_cpf = btrim(dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf,
                                                                 n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf))
           when 2 then cc.codigo_cnpj_cpf = btrim(n.rem_cod_cnpj_cpf)
           when 5 then cc.codigo_cnpj_cpf = btrim(n.dest_cod_cnpj_cpf)
           else false
         end
    join dbo.docto_diversos d on d.id_docto = cc.id_docto
   where n.cod_grupoempresa = p_grupo and n.numero_nd = p_nd
$$;

-- Ticks an attachment of a pouch item as arrived, or not.
create function dbo.stored_recebe_anexo_malote(p_sig_origem varchar, p_seq_malote integer, p_seq_maloteitem integer,
                                               p_seq_anexo integer, p_st_recebido boolean)
returns void
language plpgsql as $$
begin
  update dbo.malote_agentes_item_anexo a set st_recebido = coalesce(p_st_recebido, false)
   where a.sig_origem = upper(btrim(p_sig_origem)) and a.seq_malote = p_seq_malote
     and a.seq_item_malote = p_seq_maloteitem and a.seq_anexo = p_seq_anexo;
  if not found then
    raise exception 'Anexo % do item % do malote %/% não localizado.', p_seq_anexo, p_seq_maloteitem,
      upper(btrim(p_sig_origem)), p_seq_malote;
  end if;
end $$;

-- A seal known here, with the date from which it counts for the agents' commission.
create function dbo.stored_consulta_lacre_finaliza_status(p_serie_lacre varchar)
returns table (id_lacre integer, dt_para_comissao date, dt_para_comissao_acao timestamp,
               usua_dt_para_comissao varchar)
language sql stable as $$
  select l.id_lacre, l.dt_para_comissao, l.dt_para_comissao_acao, l.usua_dt_para_comissao
    from dbo.lacre l where l.serie_lacre = upper(btrim(p_serie_lacre))
$$;

-- The dispatch notes the documents of a seal's pouches stand for: notes, road transport
-- documents and invoices named by their company group's sigla and number, waybills by airline and
-- number through the notes they carry. Papers of other kinds lead to no note.
create function dbo.lacre_nds(p_id_lacre integer)
returns table (cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  select d.cod_grupoempresa, d.numero_nd
    from dbo.malote_agentes m
    join dbo.malote_agentes_item i on i.sig_origem = m.sig_origem and i.sequencia = m.sequencia
    join dbo.docto_diversos t on t.id_docto = i.seq_tpdocto and t.tipo_arquivo in ('N', 'C', 'F')
    join dbo.grupoempresa g on g.sigla = i.sig_doc
   cross join lateral dbo.arquivo_nds_do_documento(
           t.tipo_arquivo, g.codigo,
           case when i.numero_doc ~ '^[0-9]{1,9}$' then i.numero_doc::integer end) d
   where m.id_lacre = p_id_lacre
  union all
  select w.cod_grupoempresa, w.numero_nd
    from dbo.malote_agentes m
    join dbo.malote_agentes_item i on i.sig_origem = m.sig_origem and i.sequencia = m.sequencia
    join dbo.docto_diversos t on t.id_docto = i.seq_tpdocto and t.tipo_arquivo = 'A'
    join dbo.awb_nds w on w.sig_transportadora = i.sig_doc and w.sig_awb = i.numero_doc
   where m.id_lacre = p_id_lacre
$$;

-- Sets (or, with null, clears) the date from which the seal counts for the commission, stamped
-- with the session's user. Refusals come back in ret_msg and change nothing: a seal that does not
-- exist, one whose documents hold a note whose agent commission was already paid. The user needs
-- the protocol screen, where the date is kept.
create function dbo.stored_atualiza_lacre_periodo_comissao(p_id_lacre integer, p_dt_para_comissao date,
                                                           out ret_msg varchar)
language plpgsql as $$
begin
  perform dbo.exige_menu('OPERACIONAL', 'Arquivo', 'Protocolo de Distribuição Interna');
  perform 1 from dbo.lacre l where l.id_lacre = p_id_lacre for update;
  if not found then
    ret_msg := 'Lacre não localizado.';
    return;
  elsif (select dbo.comissao_agentes_paga(array_agg(n.cod_grupoempresa), array_agg(n.numero_nd))
           from dbo.lacre_nds(p_id_lacre) n) then
    ret_msg := 'Impossível alterar a data para comissão. A comissão de agentes deste lacre já foi paga.';
    return;
  end if;
  update dbo.lacre l
     set dt_para_comissao = p_dt_para_comissao, dt_para_comissao_acao = localtimestamp(0),
         usua_dt_para_comissao = dbo.usuario_carimbo(null)
   where l.id_lacre = p_id_lacre;
  ret_msg := '';
end $$;

-- Holds a pouch document back from the commission, with the reason the clerk gave.
create function dbo.stored_iae_malote_pendencia_comissao(p_sig_origem varchar, p_sequencia integer, p_item integer,
                                                         p_id_tp_motivo integer, p_id_motivo integer,
                                                         p_observacao varchar)
returns void
language plpgsql as $$
declare
  v_origem varchar := upper(btrim(p_sig_origem));
begin
  if not exists (select 1 from dbo.malote_agentes_item i
                  where i.sig_origem = v_origem and i.sequencia = p_sequencia and i.item = p_item) then
    raise exception 'Item % do malote %/% não localizado.', p_item, v_origem, p_sequencia;
  end if;
  insert into dbo.malote_pendencia_comissao (sig_origem, sequencia, item, id_tp_motivo, id_motivo, observacao, usuario)
  values (v_origem, p_sequencia, p_item, p_id_tp_motivo, p_id_motivo, left(p_observacao, 500), dbo.usuario_carimbo(null));
end $$;

-- The status of a seal sent from an origin: "E" once its pouch was received, "L" while it is on
-- its way, null when no pouch of that origin is closed by it.
create function dbo.status_lacre(p_serie_lacre varchar, p_sig_origem varchar)
returns varchar
language sql stable as $$
  select max(m.status_doc)::varchar
    from dbo.lacre l
    join dbo.malote_agentes m on m.id_lacre = l.id_lacre
   where l.serie_lacre = upper(btrim(p_serie_lacre)) and m.sig_origem = upper(btrim(p_sig_origem))
$$;

-- The documents of a received pouch to be archived, named by its seal (document type 0) and
-- origin: the archive kind, the company (the group code for notes, transport documents and
-- invoices) and number of every document the archive keeps, lost ones left out. A refusal comes
-- as a single row with only `retmsg`.
create function dbo.stored_pesquisa_malote_protocolo(p_tp_doc smallint, p_nr_doc varchar, p_sig_origem varchar)
returns table (tipo_docto varchar, sig_doc varchar, numero_doc varchar, sig_origem varchar, sequencia integer,
               item integer, retmsg varchar)
language plpgsql stable as $$
declare
  v_status varchar;
begin
  if p_tp_doc is distinct from 0 then
    return query select null::varchar, null::varchar, null::varchar, null::varchar, null::integer, null::integer,
                        'Tipo de documento inválido.'::varchar;
    return;
  end if;
  v_status := dbo.status_lacre(p_nr_doc, p_sig_origem);
  if v_status is null then
    return query select null::varchar, null::varchar, null::varchar, null::varchar, null::integer, null::integer,
                        'Lacre não localizado para esta origem.'::varchar;
    return;
  elsif v_status <> 'E' then
    return query select null::varchar, null::varchar, null::varchar, null::varchar, null::integer, null::integer,
                        'Malote deste lacre ainda não recebido.'::varchar;
    return;
  end if;
  return query
    select d.tipo_arquivo::varchar,
           case when d.tipo_arquivo in ('N', 'C', 'F') then coalesce(g.codigo::varchar, i.sig_doc) else i.sig_doc end,
           i.numero_doc, i.sig_origem, i.sequencia, i.item, ''::varchar
      from dbo.lacre l
      join dbo.malote_agentes m on m.id_lacre = l.id_lacre and m.status_doc = 'E'
      join dbo.malote_agentes_item i on i.sig_origem = m.sig_origem and i.sequencia = m.sequencia
      join dbo.docto_diversos d on d.id_docto = i.seq_tpdocto and d.tipo_arquivo is not null
      left join dbo.grupoempresa g on g.sigla = i.sig_doc
     where l.serie_lacre = upper(btrim(p_nr_doc)) and m.sig_origem = upper(btrim(p_sig_origem))
       and i.status_malote_item <> 'Z'
     order by i.sequencia, i.item;
end
$$;

-- The origins the pouches come from: the agents' siglas.
create function dbo.getfiliais(p_session varchar)
returns table (sigla varchar)
language sql stable as $$
  select a.sigla from dbo.agente a order by a.sigla
$$;

-- The attachment critique of a seal: every dispatch note of its pouches whose client requires
-- more documents than the note carries as attachments, or whose attachments did not all arrive.
create function dbo.stored_planilha_lacre_critica_anexos(idlacre integer)
returns table ("Origem" varchar, "Malote" integer, "Item" integer, "Empresa" varchar, "ND" varchar,
               "Cliente" varchar, "Exigidos" bigint, "Anexos" bigint, "Não Recebidos" bigint)
language sql stable as $$
  select i.sig_origem, i.sequencia, i.item, i.sig_doc, i.numero_doc, c.nome::varchar, ex.exigidos, an.anexos,
         an.nao_recebidos
    from dbo.malote_agentes m
    join dbo.malote_agentes_item i on i.sig_origem = m.sig_origem and i.sequencia = m.sequencia
    join dbo.docto_diversos d on d.id_docto = i.seq_tpdocto and d.tipo_arquivo = 'N'
    join dbo.grupoempresa g on g.sigla = i.sig_doc
    join dbo.nota_despacho n on n.cod_grupoempresa = g.codigo and i.numero_doc ~ '^[0-9]{1,9}$'
                            and n.numero_nd = i.numero_doc::integer
    left join dbo.cliente c
      on c.codigo_cnpj_cpf = dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf)
    cross join lateral (select count(*) as exigidos
                          from dbo.getndclienteexigedocumento(n.cod_grupoempresa, n.numero_nd, null, null)) ex
    cross join lateral (select count(*) as anexos, count(*) filter (where not a.st_recebido) as nao_recebidos
                          from dbo.malote_agentes_item_anexo a
                         where a.sig_origem = i.sig_origem and a.seq_malote = i.sequencia
                           and a.seq_item_malote = i.item) an
   where m.id_lacre = idlacre
     and (an.anexos < ex.exigidos or an.nao_recebidos > 0)
   order by i.sig_origem, i.sequencia, i.item
$$;

-- The GED delivery labels of dispatch notes, one row per label in print order, in the language
-- of the label printer: DPL for the kinds beginning with "R", ZPL for every other. The notes come
-- as parallel lists (group, number and, from a manifest, the manifest's group and number). Order
-- 0: by the date the note came in a pouch, 1: by company group, 2: as put on the manifest; the
-- note's group and number break ties. Notes that do not exist print nothing.
create function dbo.stored_imprime_etiquetas_entrega_online(tp_etiquetadora varchar, ordernarpor integer,
                                                            grupos integer[], nds integer[],
                                                            grupos_rol integer[] default null,
                                                            rols integer[] default null)
returns table (col001 varchar)
language sql stable as $$
  with pedidas as (
    select p.grupo, p.nd, p.grupo_rol, p.rol, p.ordem
      from unnest(grupos, nds, coalesce(grupos_rol, '{}'), coalesce(rols, '{}'))
           with ordinality p (grupo, nd, grupo_rol, rol, ordem)
     where p.grupo is not null and p.nd is not null),
  etiquetas as (
    select distinct on (n.cod_grupoempresa, n.numero_nd)
           n.cod_grupoempresa, n.numero_nd, g.sigla, p.ordem,
           left(coalesce(n.dest_nome, ''), 40) as destinatario,
           left(coalesce(n.dest_cidade, ''), 30) as cidade,
           coalesce(to_char(n.ext_data_entrega_realizada, 'DD/MM/YYYY'), '') as entrega,
           lpad(n.cod_grupoempresa::text, 3, '0') || lpad(n.numero_nd::text, 9, '0') as barras,
           (select min(m.dt_malote)
              from dbo.malote_agentes_item i
              join dbo.malote_agentes m on m.sig_origem = i.sig_origem and m.sequencia = i.sequencia
             where i.sig_doc = g.sigla and i.numero_doc = n.numero_nd::text) as dt_malote,
           (select min(r.num_item) from dbo.romaneioitem r
             where r.cod_grp_emp_origem = p.grupo_rol and r.numero_seq = p.rol
               and r.cod_grupoempresa_doc = n.cod_grupoempresa and r.num_doc = n.numero_nd::text) as item_rol
      from pedidas p
      join dbo.nota_despacho n on n.cod_grupoempresa = p.grupo and n.numero_nd = p.nd
      join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
     order by n.cod_grupoempresa, n.numero_nd, p.ordem)
  select case when upper(coalesce(tp_etiquetadora, '')) like 'R%' then
           concat_ws(E'\r\n', chr(2) || 'L', 'D11', 'H14',
                     '121100000800020GED ' || e.sigla || ' ' || e.numero_nd,
                     '111100000550020' || e.destinatario,
                     '111100000350020' || e.cidade || ' ' || e.entrega,
                     '1e6205000050020' || e.barras, 'E')
         else
           concat_ws(E'\r\n', '^XA', '^CI28',
                     '^FO30,30^A0N,45,45^FDGED ' || e.sigla || ' ' || e.numero_nd || '^FS',
                     '^FO30,90^A0N,28,28^FD' || e.destinatario || '^FS',
                     '^FO30,130^A0N,28,28^FD' || e.cidade || ' ' || e.entrega || '^FS',
                     '^FO30,175^BY2^BCN,80,Y,N,N^FD' || e.barras || '^FS', '^XZ')
         end::varchar
    from etiquetas e
   order by case ordernarpor when 0 then e.dt_malote end nulls last,
            case ordernarpor when 2 then e.item_rol end nulls last,
            e.cod_grupoempresa, e.numero_nd
$$;

-- Stamps the pouch documents of the dispatch notes whose GED labels were printed.
create function dbo.stored_registra_etiqueta_ged(grupos integer[], nds integer[])
returns void
language sql as $$
  update dbo.malote_agentes_item i set dt_ged = localtimestamp(0)
    from unnest(grupos, nds) p (grupo, nd)
    join dbo.grupoempresa g on g.codigo = p.grupo
   where i.sig_doc = g.sigla and i.numero_doc = p.nd::text
$$;

-- Who may receive an internal protocol: the active users with their department.
create function dbo.receptores_protocolo()
returns table ("USUARIO-DEPTO" varchar, idgrupo integer)
language sql stable as $$
  select distinct (m.usuario || ' / ' || g.grupo)::varchar, g.idgrupo
    from dbo.modulousua m
    join dbo.korvgrupo g on g.idgrupo = m.idgrupo
   where not m.senha_inativa
   order by 1
$$;

-- Where the delivery proof of a dispatch note (its signed copy) stands on its way back: filed in
-- the archive, or by its latest pouch (a document type archived as a note) "ENVIADO" while the
-- pouch travels, then "PENDENTE" until protocolled, "EM TRÂNSITO" inside the house, "RECEBIDO"
-- or "EXTRAVIADO"; "NÃO ENVIADO" when no pouch carried it.
create function dbo.status_envio_comprovante_nd(p_grupo integer, p_nd integer) returns varchar(30)
language sql stable as $$
  select coalesce(
    (select 'ARQUIVADO'
       from dbo.arquivo_documentos a
      where a.tipo_docto = 'N' and a.emp_docto = p_grupo::varchar and a.num_docto = p_nd::varchar
      limit 1),
    (select case when i.status_malote_item = 'Z' then 'EXTRAVIADO'
                 when i.status_malote_item = 'E' then 'RECEBIDO'
                 when i.status_malote_item = 'A' then 'EM TRÂNSITO'
                 when m.status_doc = 'E' then 'PENDENTE'
                 else 'ENVIADO' end
       from dbo.grupoempresa g
       join dbo.malote_agentes_item i on i.sig_doc = g.sigla and i.numero_doc = p_nd::varchar
       join dbo.docto_diversos d on d.id_docto = i.seq_tpdocto and d.tipo_arquivo = 'N'
       join dbo.malote_agentes m on m.sig_origem = i.sig_origem and m.sequencia = i.sequencia
      where g.codigo = p_grupo
      order by m.dt_malote desc, i.sequencia desc, i.item desc
      limit 1),
    'NÃO ENVIADO')::varchar(30)
$$;

-- The archive letter of a kind as a sheet names it: its caption ("ND", "AWB", "CTRC", "FATURA",
-- "HOUSE") or the letter itself; null for anything else.
create function dbo.arquivo_letra_tipo(tipo varchar)
returns varchar(1)
language sql immutable as $$
  select case upper(btrim(coalesce(tipo, '')))
           when 'ND' then 'N' when 'N' then 'N'
           when 'AWB' then 'A' when 'A' then 'A'
           when 'CTRC' then 'C' when 'C' then 'C'
           when 'FATURA' then 'F' when 'F' then 'F'
           when 'HOUSE' then 'H' when 'H' then 'H' end::varchar(1)
$$;

-- Moves the documents of the staged sheet (auxrearquivamento) into one box and bag, in one
-- statement: each row gets its remark in CRITICA (not archived, already in that bag, repeated
-- in the sheet, bag full, moved). The bag keeps its limit of 100 documents: rows are taken in
-- sheet order until it is full. An AWB moves its operational copy (its fiscal copy when that is
-- the only one); a document with a copy in the target bag already stays where it is. The user recorded is the session's. Answers the number of documents moved.
create function dbo.stored_importa_rearquiva_documento(caixa integer, saco integer, usuario varchar)
returns integer
language plpgsql as $$
declare
  ocupados integer;
  movidos integer;
  quem varchar(10) := dbo.usuario_carimbo(usuario);
begin
  perform 1 from dbo.arquivo_sacos s
   where s.cod_caixa = stored_importa_rearquiva_documento.caixa and s.cod_saco = stored_importa_rearquiva_documento.saco
     for update;
  if not found then
    raise exception 'Saco % da Caixa % não cadastrado.', saco, caixa;
  end if;
  select count(*) into ocupados from dbo.arquivo_documentos d
   where d.cod_caixa = stored_importa_rearquiva_documento.caixa and d.cod_saco = stored_importa_rearquiva_documento.saco;

  with planilha as (
    select a.ctid as linha, dbo.arquivo_letra_tipo(a.tipo) as letra, upper(btrim(a.empresa)) as empresa,
           upper(btrim(a.documento)) as numero, row_number() over (order by a.ctid) as ordem
      from auxrearquivamento a
  ), achados as (
    select p.*, d.cod_caixa, d.cod_saco, d.tp_malote_fiscal,
           row_number() over (partition by p.letra, p.empresa, p.numero order by p.ordem) as vez
      from planilha p
      left join lateral (select d.cod_caixa, d.cod_saco, d.tp_malote_fiscal from dbo.arquivo_documentos d
                          where d.tipo_docto = p.letra and d.emp_docto = p.empresa and d.num_docto = p.numero
                          order by d.tp_malote_fiscal limit 1) d on true
  ), classificados as (
    select a.*, case when a.cod_caixa is null then 'Documento não arquivado.'
                     when a.vez > 1 then 'Documento repetido na planilha.'
                     when exists (select 1 from dbo.arquivo_documentos d
                                   where d.cod_caixa = stored_importa_rearquiva_documento.caixa
                                     and d.cod_saco = stored_importa_rearquiva_documento.saco
                                     and d.tipo_docto = a.letra and d.emp_docto = a.empresa
                                     and d.num_docto = a.numero) then 'Documento já está neste saco.'
                end as recusa
      from achados a
  ), linhas as (
    select c.*, c.recusa is null and ocupados + c.posicao <= 100 as move
      from (select c.*, count(*) filter (where c.recusa is null) over (order by c.ordem) as posicao
              from classificados c) c
  ), movidos as (
    update dbo.arquivo_documentos d
       set cod_caixa = stored_importa_rearquiva_documento.caixa, cod_saco = stored_importa_rearquiva_documento.saco,
           data_arquivo = localtimestamp(0), usuario_arquivo = quem
      from linhas r
     where r.move and d.cod_caixa = r.cod_caixa and d.cod_saco = r.cod_saco and d.tipo_docto = r.letra
       and d.emp_docto = r.empresa and d.num_docto = r.numero and d.tp_malote_fiscal = r.tp_malote_fiscal
    returning 1
  ), criticas as (
    update auxrearquivamento a
       set critica = coalesce(r.recusa, case when r.move
                                             then format('Documento rearquivado da caixa %s, saco %s.', r.cod_caixa, r.cod_saco)
                                             else 'Quantidade Excedida. Máximo de 100 documentos por Saco.' end)
      from linhas r
     where a.ctid = r.linha
    returning 1
  )
  select count(*) into movidos from movidos;
  return movidos;
end $$;

-- Takes the documents of the staged sheet (auxrearquivamento) out of the archive, every copy of
-- each; CRITICA says per row whether it was removed or not archived. Answers how many rows left.
create function dbo.stored_importa_desarquiva_documento()
returns integer
language plpgsql as $$
declare
  removidos integer;
begin
  update auxrearquivamento a
     set critica = case when exists (select 1 from dbo.arquivo_documentos d
                                      where d.tipo_docto = dbo.arquivo_letra_tipo(a.tipo)
                                        and d.emp_docto = upper(btrim(a.empresa))
                                        and d.num_docto = upper(btrim(a.documento)))
                        then 'Documento desarquivado.' else 'Documento não arquivado.' end;
  delete from dbo.arquivo_documentos d
   using auxrearquivamento a
   where d.tipo_docto = dbo.arquivo_letra_tipo(a.tipo) and d.emp_docto = upper(btrim(a.empresa))
     and d.num_docto = upper(btrim(a.documento));
  get diagnostics removidos = row_count;
  return removidos;
end $$;

-- The registered tree of a quality-standard library ("ISO9000" or "ISO14000"): one row per folder
-- or file, its path below the library's folder joined with "\" (level 2 = directly in it).
create function dbo.lista_iso_nivel(iso_path varchar)
returns table (nivel integer, lista text)
language sql stable as $$
  select 2, desc_nivel2::text from dbo.modulomenunivel2 where upper(desc_nivel1) = upper($1)
  union all
  select 3, concat_ws('\', desc_nivel2, desc_nivel3) from dbo.modulomenunivel3 where upper(desc_nivel1) = upper($1)
  union all
  select 4, concat_ws('\', desc_nivel2, desc_nivel3, desc_nivel4) from dbo.modulomenunivel4
   where upper(desc_nivel1) = upper($1)
  union all
  select 5, concat_ws('\', desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5) from dbo.modulomenunivel5
   where upper(desc_nivel1) = upper($1)
  union all
  select 6, concat_ws('\', desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5, desc_nivel6) from dbo.modulomenunivel6
   where upper(desc_nivel1) = upper($1)
  union all
  select 7, concat_ws('\', desc_nivel2, desc_nivel3, desc_nivel4, desc_nivel5, desc_nivel6, desc_nivel7)
    from dbo.modulomenunivel7 where upper(desc_nivel1) = upper($1)
$$;

-- Brings the registered tree of a library in line with the paths found in its folder, in one
-- transaction and one statement per level table (the registry's triggers then run once per
-- statement, not once per path): registered paths no longer found are removed (compared without
-- regard to case), the found ones recorded with their first six parts at level 1 + parts.
-- Only "ISO9000" and "ISO14000" may be written, by a user who may open the library screen.
-- Answers the number of paths removed.
create function dbo.sincroniza_iso_nivel(iso_path varchar, caminhos text[])
returns integer
language plpgsql as $$
declare
  norma varchar(20) := upper(btrim(iso_path));
  removidos integer := 0;
  n integer;
  nivel integer;
  colunas text;
begin
  if norma is null or norma not in ('ISO9000', 'ISO14000') then
    raise exception 'Biblioteca de normas desconhecida: %.', iso_path;
  end if;
  perform dbo.exige_menu('OPERACIONAL', 'SGI', 'Importar Documentos');
  create temp table if not exists iso_caminhos (nivel integer, partes text[]) on commit drop;
  truncate iso_caminhos;
  insert into iso_caminhos
  select distinct on (upper(array_to_string(p.partes, E'\x01')))
         1 + cardinality(p.partes), p.partes
    from (select (string_to_array(btrim(c, '\'), '\'))[1:6] as partes from unnest(caminhos) c
           where btrim(coalesce(c, ''), '\') <> '') p;
  for nivel in 2 .. 7 loop
    select string_agg(format('desc_nivel%s', i), ', ' order by i) into colunas from generate_series(2, nivel) i;
    -- The listed paths are hashed once (NOT IN over them), whatever the registry's statistics say:
    -- right after a first registration they still count the library empty, and a nested loop
    -- would compare every registered path with every listed one.
    execute format(
      'delete from dbo.modulomenunivel%1$s t where upper(t.desc_nivel1) = $1 and upper(concat_ws(E''\x01'', %2$s)) '
      ' not in (select upper(array_to_string(c.partes, E''\x01'')) from iso_caminhos c where c.nivel = %1$s)',
      nivel, colunas) using norma;
    get diagnostics n = row_count;
    removidos := removidos + n;
    execute format(
      'insert into dbo.modulomenunivel%1$s (desc_nivel1, %2$s) select $1, %3$s from iso_caminhos c '
      ' where c.nivel = %1$s on conflict do nothing', nivel, colunas,
      (select string_agg(format('c.partes[%s]', i - 1), ', ' order by i) from generate_series(2, nivel) i))
      using norma;
  end loop;
  return removidos;
end $$;

-- Records ("I") or removes ("E") one path of a library at its level (2 to 7), its parts from
-- caminho2 on; the single-file send of the library screen.
create function dbo.stored_iae_iso_nivel(tipo varchar, nivel integer, iso_path varchar, caminho2 varchar,
                                         caminho3 varchar, caminho4 varchar, caminho5 varchar, caminho6 varchar,
                                         caminho7 varchar)
returns void
language plpgsql as $$
declare
  norma varchar(20) := upper(btrim(iso_path));
  partes text[] := (array[caminho2, caminho3, caminho4, caminho5, caminho6, caminho7])[1:nivel - 1];
  colunas text;
begin
  if norma is null or norma not in ('ISO9000', 'ISO14000') then
    raise exception 'Biblioteca de normas desconhecida: %.', iso_path;
  end if;
  if nivel is null or nivel not between 2 and 7 or array_position(partes, null) is not null
     or array_position(partes, '') is not null then
    raise exception 'Caminho inválido para o nível %.', nivel;
  end if;
  perform dbo.exige_menu('OPERACIONAL', 'SGI', 'Importar Documentos');
  select string_agg(format('desc_nivel%s', i), ', ' order by i) into colunas from generate_series(2, nivel) i;
  if upper(tipo) = 'I' then
    execute format('insert into dbo.modulomenunivel%s (desc_nivel1, %s) select $1, %s on conflict do nothing',
                   nivel, colunas,
                   (select string_agg(format('$2[%s]', i - 1), ', ' order by i) from generate_series(2, nivel) i))
      using norma, partes;
  elsif upper(tipo) = 'E' then
    execute format('delete from dbo.modulomenunivel%s t where upper(t.desc_nivel1) = $1 '
                   'and upper(concat_ws(E''\x01'', %s)) = upper(array_to_string($2, E''\x01''))', nivel, colunas)
      using norma, partes;
  else
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
end $$;
