-- The sample host database of the demo: the two host tables luxsetup writes, with a few
-- settings and clock models of other makers already in place.
CREATE TABLE configs (nome TEXT, valor TEXT);
INSERT INTO configs VALUES ('Empresa', 'Padaria Modelo Ltda');
INSERT INTO configs VALUES ('Com_Texto', 'True');
INSERT INTO configs VALUES ('Tolerancia_Minutos', '10');

CREATE TABLE equipamentos_modelos (
  id INTEGER PRIMARY KEY, marca TEXT, modelo TEXT,
  prg_configuracao TEXT, prg_env_dados TEXT, prg_rec_dados TEXT, prg_nome_janela_rec_dados TEXT,
  buscar_diretorio_sistema INTEGER, rec_nome_arquivo TEXT,
  rec_cracha_ini INTEGER, rec_cracha_tam INTEGER, rec_data_ini INTEGER, rec_data_tam INTEGER,
  rec_hora_ini INTEGER, rec_hora_tam INTEGER, rec_equip_ini INTEGER, rec_equip_tam INTEGER,
  rec_sentido_ini INTEGER, rec_sentido_tam INTEGER, rec_funcao_ini INTEGER, rec_funcao_tam INTEGER,
  formato_data TEXT);
INSERT INTO equipamentos_modelos (id, marca, modelo, prg_configuracao, prg_env_dados, prg_rec_dados,
  prg_nome_janela_rec_dados, buscar_diretorio_sistema, rec_nome_arquivo, rec_cracha_ini, rec_cracha_tam,
  rec_data_ini, rec_data_tam, rec_hora_ini, rec_hora_tam, rec_equip_ini, rec_equip_tam, rec_sentido_ini,
  rec_sentido_tam, rec_funcao_ini, rec_funcao_tam, formato_data)
VALUES
  (12, 'Cronos', 'CR-200', 'Cronos\config.exe', 'Cronos\envia.exe', 'Cronos\recebe.exe', 'Cronos Coleta',
   1, 'Cronos\coleta.txt', 1, 6, 8, 8, 17, 4, 0, 0, 0, 0, 0, 0, 'ddmmaaaa'),
  (31, 'Pontual', 'P10', 'Pontual\p10cfg.exe', 'Pontual\p10.exe /e', 'Pontual\p10.exe /r', 'P10',
   1, 'Pontual\marcas.txt', 1, 8, 10, 6, 17, 4, 22, 2, 0, 0, 0, 0, 'ddmmaa');
